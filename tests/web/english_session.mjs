// The page in English, as a browser that prefers English opens it: the
// start messages, the menus, a help page, crosses and an attack that
// conquers, a save and the test mode's results, each stop equal cell by
// cell to the headless console in English with the same keys and seed.
// Then the page's choice of language: suomi chosen, the page starts again
// in Finnish and keeps that choice over a reload.
//   node english_session.mjs SITE KEPPU_HEADLESS
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { serve } from './lib/browser.mjs';
import { MENU_BAR, START, Player, fail, screenComparer } from './lib/session.mjs';

const [site, headless] = process.argv.slice(2).map((p) => resolve(p));
const SEED = 1;
const START_EN = ['Keppu - The Game', 'Version 1.0', 'Made on long winter evenings', 'Good luck with your conquests!'];
const BAR_EN = 'Actions        Settings        Help';

const work = mkdtempSync(join(tmpdir(), 'keppu-web-english-'));
const comparer = screenComparer(headless, SEED, 'en');
const same = (player, what) => comparer.same(player, work, what);

await runPageTest(site, [work], async (browser, server) => {
  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=' + SEED);
  const player = new Player(page);
  await player.idle(START_EN[0]);
  await same(player, 'the first start message');
  for (let i = 1; i < START_EN.length; ++i) await player.key('Space', ' ' + START_EN[i] + ' ');
  await player.key('Space', BAR_EN);
  await same(player, 'the menu bar');
  const texts = await page.eval(`[document.documentElement.lang, document.getElementById('language').value,
                                   document.querySelector('footer').textContent]`);
  if (texts[0] !== 'en' || texts[1] !== 'en') fail(`the page is '${texts[0]}', its choice '${texts[1]}', not en`);
  if (!texts[2].includes('Maps:') || texts[2].includes('Kartat:')) fail('the maps bar is not in English: ' + texts[2]);

  await player.keys(['Enter'], ' Quit ');
  await same(player, 'the Actions pull-down');
  await player.keys(['Right', 'Right', 'Enter'], 'THE IDEA OF THE GAME:');
  await same(player, 'the first help page');
  await player.keys(['Esc', 'Esc', 'Right'], BAR_EN);

  // Play: six crosses from the base rightwards, and an attack.
  await player.keys(['Enter', 'Enter'], 'Attack     Guerrilla   Defence');
  await player.key('Enter', 'Crosses: 1');
  for (let n = 2; n <= 6; ++n) await player.keys(['Right', 'Enter'], 'Crosses: ' + n);
  await player.key('F1', 'Crosses: 5');
  await player.idle('Draws: 5');
  await player.key('Home');
  await same(player, 'after the first draw');
  await player.key('Esc', BAR_EN);

  // Save map under a new name.
  await player.keys(['Enter', 'Down', 'Down', 'Down', 'Down', 'Enter'], 'File:');
  await player.keys([...'english'], 'english');
  await player.key('Enter', '║ OK ║');
  await same(player, 'after the save');
  await player.key('Space', ' Save map ');

  // Test, Results: none played yet.
  await player.keys(['Down', 'Enter', 'Down', 'Enter'], 'No test games played');
  await same(player, 'the test results');

  // suomi chosen beside the maps bar: the page starts again in Finnish,
  // and stays so after a reload.
  await page.eval(`(() => { const c = document.getElementById('language'); c.value = 'fi';
                           c.dispatchEvent(new Event('change')); })()`);
  await page.waitFor(`window.keppu && keppu.screen().rows.join("\\n").includes(${JSON.stringify(START[0])}) &&
                      document.documentElement.lang === 'fi'`, 'the page in Finnish');
  await page.reload();
  const again = new Player(page);
  await again.idle(START[0]);
  for (let i = 1; i < START.length; ++i) await again.key('Space', ' ' + START[i] + ' ');
  await again.key('Space', MENU_BAR);
  const kept = await page.eval(`[document.documentElement.lang, localStorage.getItem('keppu.kieli')]`);
  if (kept[0] !== 'fi' || kept[1] !== 'fi') fail(`after a reload the page is '${kept[0]}', remembered '${kept[1]}'`);
}, serve, { acceptLanguage: 'en-US' });

console.log(`ok: the page in English equals the headless console at ${comparer.stops} stops; the choice of suomi is kept`);
