// A game in the page with a fixed seed: the start messages, crosses and an
// attack that conquers, Esc, a save under a new name, a reload, the map list
// with the saved map and its load. At each stop the page's screen equals,
// cell by cell, what the headless console shows for the same keys and seed,
// and the saved map is byte for byte the one the headless game saves.
//   node game_session.mjs SITE KEPPU_HEADLESS
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { MENU_BAR, START, Player, fail, screenComparer, screenText, startMessages } from './lib/session.mjs';

const [site, headless] = process.argv.slice(2).map((p) => resolve(p));
const SEED = 1;
const NAME = 'voitto';

const work = mkdtempSync(join(tmpdir(), 'keppu-web-game-'));
const comparer = screenComparer(headless, SEED);
const same = comparer.same;

await runPageTest(site, [work], async (browser, server) => {
  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=' + SEED);
  let player = new Player(page);
  const dir1 = join(work, 'first');
  mkdirSync(dir1);
  await player.idle(START[0]);
  await same(player, dir1, 'the first start message');
  await startMessages(player);

  // Peli: the red player's turn, the cursor on its base.
  await player.keys(['Enter', 'Enter'], 'Hyökkäys     Sissi     Puolustus');
  const first = await player.screen();
  // Six crosses on the red land from the base rightwards.
  await player.key('Enter', 'Rastit: 1');
  for (let n = 2; n <= 6; ++n) await player.keys(['Right', 'Enter'], 'Rastit: ' + n);
  const crossed = await player.screen();
  if (!crossed.rows.some((row) => row.includes('XXXXX'))) fail('no row of crosses:\n' + screenText(crossed));
  // With six crosses every draw hits: one square is conquered.
  await player.key('F1', 'Rastit: 5');
  await player.idle('Kerrat: 5');
  // Home takes the blinking cursor off the conquered square.
  await player.key('Home');
  const attacked = await player.screen();
  // Conquered red land: light red blocks.
  const light = (s) => s.rows.join('').split('').filter((c, i) => c === '█' && s.fg.join('')[i] === 'c').length;
  if (light(attacked) <= light(first)) fail('the attack conquered nothing:\n' + screenText(attacked));

  await player.key('Esc', MENU_BAR);
  await same(player, dir1, 'back at the menu after the attack');

  // Toiminta, Talleta kartta, a new name.
  await player.keys(['Enter', 'Down', 'Down', 'Down', 'Down', 'Enter'], 'Tiedosto:');
  await player.keys([...NAME], NAME);
  await player.key('Enter');
  await page.waitFor(`keppu.maps().includes(${JSON.stringify(NAME + '.map')})`, 'the saved map in the folder');
  await same(player, dir1, 'after the save');
  const saved = readFileSync(join(dir1, NAME + '.map'));
  const stored = Buffer.from(await page.eval(`Array.from(Module.keppuMaps.read(${JSON.stringify(NAME + '.map')}))`));
  if (!saved.equals(stored)) fail(`the page saved ${stored.length} bytes that differ from the headless game's ${saved.length}`);

  // A reload: the folder keeps the map; the list shows it and it loads.
  await page.reload();
  player = new Player(page);
  await startMessages(player);
  await player.keys(['Enter', 'Down', 'Down', 'Down', 'Enter'], ` ${NAME} `);
  const dir2 = join(work, 'second');
  mkdirSync(dir2);
  writeFileSync(join(dir2, NAME + '.map'), saved);
  await same(player, dir2, 'the map list after the reload');
  await player.key('Enter', MENU_BAR);
  await same(player, dir2, 'the saved map loaded');
  const loaded = await player.screen();
  if (light(loaded) !== light(attacked)) fail('the loaded board is not the saved one:\n' + screenText(loaded));
  console.log(`ok: a game, a save, a reload and a load, the page equal to the headless console at ${comparer.stops} stops`);
});
