// Every key the game tells apart, typed into the page, reaches the program
// as the DOS code the terminal gives for it (the key echo program, built for
// the browser), and none of them does what the browser would do with it.
//   node key_mapping.mjs SITE
import { resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { openKeyEcho } from './lib/key_echo.mjs';
import { press } from './lib/keys.mjs';
import { fail } from './lib/session.mjs';

const site = resolve(process.argv[2]);
// key | codes, as in the terminal's test of the same keys
const KEYS = [
  'F1|0 59', 'F3|0 61', 'F4|0 62', 'F10|0 68', 'Shift-F1|0 84', 'F5|0 63', 'F2|0 60', 'F12|0 134',
  'F6|0 64', 'F7|0 65', 'F8|0 66', 'F9|0 67',
  'Up|0 72', 'Down|0 80', 'Left|0 75', 'Right|0 77',
  'Home|0 71', 'End|0 79', 'PgUp|0 73', 'PgDn|0 81', 'Ins|0 82', 'Del|0 83',
  'Ctrl-Left|0 115', 'Ctrl-Right|0 116', 'Ctrl-Home|0 119', 'Ctrl-End|0 117',
  'Ctrl-Up|0 141', 'Ctrl-Down|0 145',
  'Backspace|8', 'Tab|9', 'Enter|13', 'Esc|27', 'Space|32',
  'Ctrl-a|1', 'Ctrl-o|15', 'Ctrl-v|22', 'Ctrl-y|25', 'Ctrl-j|10', 'Ctrl-Enter|10',
  'ä|132', 'ö|148', 'Ä|142', 'Ö|153', 'å|134', 'Å|143', 'k|107', 'Q|81', '0|48', '7|55',
  '1|49', '2|50', '3|51', '4|52', '5|53', '6|54', '8|56', '9|57',
  // The page's alternatives where a system keeps Ctrl for itself.
  'Alt-Left|0 115', 'Alt-Right|0 116', 'Alt-Home|0 119', 'Alt-End|0 117',
];

await runPageTest(site, [], async (browser, server) => {
  const page = await browser.newPage();
  const echo = await openKeyEcho(page, server);
  // Listens after the page's own handler: did the page keep each key?
  await page.eval(`window.keptKeys = []; window.addEventListener('keydown', (e) => keptKeys.push(e.defaultPrevented))`);
  for (const line of [...KEYS, 'x|120']) {
    const [key, want] = line.split('|');
    await press(page, key);
    // The next entry is the next key's: nothing else came in between.
    const got = await echo.next(`the code of ${key}`);
    if (got !== want) fail(`${key} gave '${got}', not '${want}'`);
  }
  const kept = await page.eval('keptKeys');
  const notKept = KEYS.filter((_, i) => !kept[i]).map((line) => line.split('|')[0]);
  if (kept.length !== KEYS.length + 1) fail(`the page saw ${kept.length} keydowns for ${KEYS.length + 1} keys`);
  if (notKept.length) fail('the browser may act on: ' + notKept.join(', '));
  if ((await page.eval('keppu.state()')) !== 'running') fail('the page did not keep running');
  console.log(`ok: ${KEYS.length} keys reach the program as in the terminal, each kept from the browser`);
});
