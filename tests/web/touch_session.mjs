// A short session on a phone, played only by taps on the screen, the key
// bar and the on-screen keyboard's text: the start messages, a pull-down, a
// game with six crosses and an attack, a save under a typed name. At each
// stop the page's screen equals, cell by cell, the screen the headless
// console shows for the keys the taps stand for, and the saved map is byte
// for byte the one the keys save. The bar's help opens from the bar and
// gives the game nothing.
//   node touch_session.mjs SITE KEPPU_HEADLESS
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { settledBox } from './lib/layout.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { MENU_BAR, START, differences, fail, headlessScreen, screenText } from './lib/session.mjs';

const [site, headless] = process.argv.slice(2).map((p) => resolve(p));
const SEED = 1;
const NAME = 'sormi';
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
                screenOrientation: { type: 'portraitPrimary', angle: 0 } };

const work = mkdtempSync(join(tmpdir(), 'keppu-web-touch-'));

await runPageTest(site, [work], async (browser, server) => {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', PHONE);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.goto(server.url + '?siemen=' + SEED);
  await page.waitFor('window.keppu && keppu.idle()', 'the page');

  const keys = [];  // the keys the taps so far stand for
  let stops = 0;
  const text = () => page.eval('keppu.screen().rows.join("\\n")');
  const settle = async (want, what) => {
    const condition = want === undefined ? 'keppu.idle()'
      : `keppu.idle() && keppu.screen().rows.join("\\n").includes(${JSON.stringify(want)})`;
    await page.waitFor(condition, what ?? JSON.stringify(want));
  };
  const same = async (what) => {
    const shown = await page.eval('keppu.screen()');
    const head = headlessScreen(headless, SEED, keys, work);
    const diff = differences(shown, head);
    if (diff.length)
      fail(`${what}: the page and the headless console differ in ${diff.length} cells:\n${diff.slice(0, 12).join('\n')}\n` +
           `page:\n${screenText(shown)}\nheadless:\n${screenText(head)}`);
    ++stops;
  };

  const box = await settledBox(page, 'screen');
  const tapAt = async (x, y) => {
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  // A tap on a cell of the screen, standing for the keys given.
  const tap = async (column, row, standsFor, want) => {
    await tapAt(box.left + (column - 0.5) * box.width / 40, box.top + (row - 0.5) * box.height / 25);
    keys.push(...standsFor);
    await settle(want, `${want ?? 'a wait'} after a tap on ${column},${row}`);
  };
  // A tap on a button of the key bar, by its label.
  const button = async (label) => {
    const at = await page.eval(`(() => {
      const b = [...document.querySelectorAll('#touch-keys button, #keys-help button')].find((b) => b.textContent === ${JSON.stringify(label)});
      if (!b || b.offsetParent === null) return null;
      const r = b.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })()`);
    if (!at) fail(`no button ${label} to be seen`);
    await page.send('Input.synthesizeTapGesture', { x: at.x, y: at.y, gestureSourceType: 'touch' });
  };
  const key = async (label, standsFor, want) => {
    await button(label);
    keys.push(standsFor);
    await settle(want, `${want ?? 'a wait'} after ${label} on the key bar`);
  };

  if (await page.eval(`document.getElementById('touch-keys').hidden`)) fail('a touch screen shows no key bar');
  const fits = await page.eval(`(() => { const r = (id) => document.getElementById(id).getBoundingClientRect();
    return r('touch-keys').bottom <= innerHeight && r('screen').bottom <= r('touch-keys').top && r('touch-keys').right <= innerWidth; })()`);
  if (!fits) fail('the screen and the key bar do not fit the phone one above the other');

  // The start messages: a tap is the key a message waits for.
  await settle(START[0]);
  for (let i = 1; i < START.length; ++i) await tap(20, 13, ['Space'], ' ' + START[i] + ' ');
  await tap(20, 13, ['Space'], MENU_BAR);
  await same('the menu bar');

  // The bar's help: it opens from the bar and goes, and the game sees none of it.
  await button('?');
  await page.waitFor(`!document.getElementById('keys-help').hidden && document.getElementById('keys-help').textContent.includes('Sissihyökkäys')`, 'the key help');
  await button('Sulje');
  await page.waitFor(`document.getElementById('keys-help').hidden`, 'the key help to close');
  await same('the menu bar after the key help');

  // Toiminta, Peli: the red player's turn, the cursor on its base at 13,7.
  await tap(4, 3, ['Enter'], ' Peli ');
  await same('the pull-down');
  await tap(5, 5, ['Enter'], 'Hyökkäys     Sissi     Puolustus');
  // Six crosses: on the base, then each square to its right, tapped once
  // to bring the cursor and once more for the cross.
  await tap(13, 7, ['Enter'], 'Rastit: 1');
  for (let n = 2; n <= 6; ++n) {
    await tap(12 + n, 7, ['Right']);
    await tap(12 + n, 7, ['Enter'], 'Rastit: ' + n);
  }
  if (!(await text()).includes('XXXXX')) fail('no row of crosses:\n' + (await text()));
  // Hyökkäys from the move bar: with six crosses every draw hits.
  await tap(8, 25, ['F1'], 'Rastit: 5');
  await settle('Kerrat: 5');
  await key('Home', 'Home');
  await key('Esc', 'Esc', MENU_BAR);
  await same('back at the menu after the attack');

  // Toiminta, Talleta kartta: the name typed on the on-screen keyboard,
  // part of it as a word the keyboard composes.
  await tap(4, 3, ['Enter'], ' Peli ');
  await tap(6, 9, ['Down', 'Down', 'Down', 'Down', 'Enter'], 'Tiedosto:');
  await page.waitFor(`document.activeElement === document.getElementById('type-field')`, 'the on-screen keyboard for the name');
  await page.send('Input.insertText', { text: 'so' });
  await page.send('Input.imeSetComposition', { text: 'rm', selectionStart: 2, selectionEnd: 2 });
  await page.send('Input.imeSetComposition', { text: 'rmx', selectionStart: 3, selectionEnd: 3 });
  await page.send('Input.insertText', { text: 'rmi' });
  keys.push(...NAME);
  await settle('Tiedosto:' + NAME, 'the typed name');
  await same('the typed name');
  await key('Enter', 'Enter');
  await page.waitFor(`keppu.maps().includes(${JSON.stringify(NAME + '.map')})`, 'the saved map in the folder');
  await settle(MENU_BAR);
  await same('after the save');
  await page.waitFor(`document.activeElement !== document.getElementById('type-field')`, 'the on-screen keyboard to go');
  const saved = readFileSync(join(work, NAME + '.map'));
  const stored = Buffer.from(await page.eval(`Array.from(Module.keppuMaps.read(${JSON.stringify(NAME + '.map')}))`));
  if (!saved.equals(stored)) fail(`the page saved ${stored.length} bytes that differ from the keys' ${saved.length}`);
  console.log(`ok: a session of taps, key bar keys and typed text on a phone, equal to its keys at ${stops} stops`);
});
