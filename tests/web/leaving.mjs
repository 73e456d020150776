// Leaving and failing in the page: the boss screen is drawn at its own 80
// columns, cell for cell as on the headless console; "Lopetus" ends the
// program and the page says so, with a button that starts it again; a fault
// inside the game's run shows its message instead of a frozen canvas.
//   node leaving.mjs SITE KEPPU_HEADLESS
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { press } from './lib/keys.mjs';
import { MENU_BAR, START, Player, differences, fail, headlessScreen, screenText, startMessages } from './lib/session.mjs';

const [site, headless] = process.argv.slice(2).map((p) => resolve(p));
const down = (n) => Array(n).fill('Down');
const notice = 'document.getElementById("notice")';

const empty = mkdtempSync(join(tmpdir(), 'keppu-web-leaving-'));
await runPageTest(site, [empty], async (browser, server) => {
  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=1');
  let player = new Player(page);
  await startMessages(player);

  // Pomo tulee: the 80-column screen.
  await player.keys(['Enter', ...down(6), 'Enter'], 'METSÄTALOUDEN TULOSLASKELMA');
  const boss = await player.screen();
  if (boss.columns !== 80 || boss.rows[0].length !== 80) fail(`the boss screen has ${boss.columns} columns`);
  const diff = differences(boss, headlessScreen(headless, 1, player.played, empty));
  if (diff.length) fail(`the boss screen differs in ${diff.length} cells:\n${diff.slice(0, 10).join('\n')}\n${screenText(boss)}`);
  await player.key('Esc', MENU_BAR);
  if ((await player.screen()).columns !== 40) fail('the game did not come back to 40 columns');

  // Lopetus, found by its highlight (yellow on cyan) wherever the menu
  // kept its place, and q to the question.
  const open = async () => (await player.screen()).rows.some((row) => row.includes('Lopetus'));
  if (!(await open())) await player.key('Enter', 'Lopetus');
  const chosen = async () => {
    const s = await player.screen();
    const y = s.rows.findIndex((row) => row.includes('Lopetus'));
    return s.fg[y][s.rows[y].indexOf('Lopetus')] === 'e' && s.bg[y][s.rows[y].indexOf('Lopetus')] === '3';
  };
  for (let i = 0; i < 9 && !(await chosen()); ++i) await player.key('Down');
  if (!(await chosen())) fail('Lopetus never became the current item');
  await player.key('Enter', 'Paina Q lopettaaksesi peli');
  await press(page, 'q');
  await page.waitFor(`keppu.state() === "ended" && !${notice}.hidden`, 'the end of the program');
  const said = await page.eval(`${notice}.textContent`);
  if (!said.includes('Peli on lopetettu.')) fail('the page said: ' + said);
  await page.eval(`${notice}.querySelector("button").click()`);
  await page.waitFor(`window.keppu && keppu.state() === "running" && keppu.screen().rows.join("").includes(${JSON.stringify(START[0])})`,
                     'the game started again');

  // A fault: drawing fails inside the program's run.
  await page.eval(`CanvasRenderingContext2D.prototype.fillRect = function () { throw new Error('piirto rikki'); }`);
  await press(page, 'Space');
  await page.waitFor(`keppu.state() === "fault" && !${notice}.hidden`, 'the fault on the page');
  const fault = await page.eval(`${notice}.textContent`);
  if (!fault.includes('piirto rikki') || !fault.includes('virhe')) fail('the fault was shown as: ' + fault);
  if (!(await page.eval(`!!${notice}.querySelector("button")`))) fail('no way to start again after the fault');
  console.log('ok: the boss screen in 80 columns, the end with a restart, and a fault shown');
});
