// Every key of the touch screens' key bar reaches the program as the code
// the terminal gives for the key it names (the key echo program shows
// them), an arrow held down goes on as a held key does and stops when let
// go, and the on-screen keyboard's text, deletions and composed words reach
// it as the characters and Backspaces they stand for.
//   node key_bar.mjs SITE
import { resolve } from 'node:path';
import { openKeyEcho } from './lib/key_echo.mjs';
import { press } from './lib/keys.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { fail } from './lib/session.mjs';

const site = resolve(process.argv[2]);
// label | codes, as in the terminal's test of the same keys
const KEYS = [
  'Esc|27', 'Enter|13', '←|0 75', '↑|0 72', '↓|0 80', '→|0 77', 'F1|0 59', 'F3|0 61', 'F4|0 62',
  'Shift-F1|0 84', 'Del|0 83', 'Home|0 71', 'k|107', 'e|101', 'Tab|9',
  'Väli|32', 'Ctrl-Enter|10', '1|49', '2|50', '3|51', '4|52', 'PgUp|0 73', 'PgDn|0 81', 'End|0 79', 'Ins|0 82',
  'Ctrl-Home|0 119', 'Ctrl-End|0 117', 'Ctrl-V|22', 'Ctrl-O|15', 'Ctrl-Y|25', 'Ctrl-A|1', 'F10|0 68',
];

await runPageTest(site, [], async (browser, server) => {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const echo = await openKeyEcho(page, server);
  const centre = async (label) => {
    const at = await page.eval(`(() => {
      const b = [...document.querySelectorAll('#touch-keys button')].find((b) => b.textContent === ${JSON.stringify(label)});
      if (!b) return null;
      const r = b.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })()`);
    if (!at) fail(`the bar has no key ${label}`);
    return at;
  };
  const touch = (type, at) => page.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [at] });
  // The entries up to the x typed after what was done: all of them.
  const upToX = async (what) => {
    await press(page, 'x');
    const entries = [];
    for (let got = await echo.next(what); got !== '120'; got = await echo.next(what)) entries.push(got);
    return entries;
  };

  const labels = await page.eval(`[...document.querySelectorAll('#touch-keys button')].map((b) => b.textContent)`);
  const untested = labels.filter((l) => !KEYS.some((k) => k.split('|')[0] === l) && !['Kirjoita', '?'].includes(l));
  if (untested.length) fail('keys of the bar this test does not know: ' + untested.join(', '));
  for (const line of KEYS) {
    const [label, want] = line.split('|');
    const at = await centre(label);
    await touch('touchStart', at);
    await touch('touchEnd', at);
    const got = await upToX(`the code of ${label}`);
    if (got.join(',') !== want) fail(`${label} gave '${got.join(',')}', not '${want}'`);
  }

  // ↓ held: it goes on until let go.
  const down = await centre('↓');
  await touch('touchStart', down);
  await page.waitFor(`keppu.screen().rows.filter((row) => /^ *\\d+: 0 80 *$/.test(row)).length >= 4`, 'the held key to go on');
  await touch('touchEnd', down);
  const held = await upToX('the held ↓');
  if (held.length < 3 || held.some((code) => code !== '0 80')) fail(`held ↓ gave ${held.join(', ')}`);

  // The on-screen keyboard: text, a composed word it corrects, a deletion.
  await page.eval(`document.querySelector('#touch-keys button.wide').dispatchEvent(new PointerEvent('pointerdown', { isPrimary: true, button: 0 }))`);
  await page.waitFor(`document.activeElement === document.getElementById('type-field')`, 'the field to take the keyboard');
  await page.send('Input.insertText', { text: 'äÖ' });
  await page.send('Input.imeSetComposition', { text: 'teh', selectionStart: 3, selectionEnd: 3 });
  await page.send('Input.insertText', { text: 'the' });
  await page.eval(`(() => { const f = document.getElementById('type-field');
    f.value = f.value.slice(0, -1); f.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' })); })()`);
  const typed = await upToX('the typed text');
  const want = ['132', '153', '116', '101', '104', '8', '8', '104', '101', '8'];
  if (typed.join(',') !== want.join(',')) fail(`the keyboard gave ${typed.join(',')}, not ${want.join(',')}`);
  console.log(`ok: ${KEYS.length} keys of the bar, a held arrow and the on-screen keyboard's text reach the program`);
});
