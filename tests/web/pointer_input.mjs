// A click, a tap and the wheel on the canvas reach the program as the
// pointer events of the cells under them (0, the scan code, column, row),
// on the key path, as the key echo program shows them (one entry each); a right click, a
// click beside the screen and a wheel's small steps below a notch give
// nothing.
//   node pointer_input.mjs SITE
import { resolve } from 'node:path';
import { openKeyEcho } from './lib/key_echo.mjs';
import { press } from './lib/keys.mjs';
import { settledBox } from './lib/layout.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { fail } from './lib/session.mjs';

const site = resolve(process.argv[2]);

await runPageTest(site, [], async (browser, server) => {
  const page = await browser.newPage();
  const echo = await openKeyEcho(page, server);
  // A point inside the cell (fx, fy: where in it, 0..1), where the canvas
  // is now (a first touch brings the key bar, which moves it).
  const box = () => settledBox(page, 'screen');
  const point = async (column, row, fx = 0.5, fy = 0.5) => {
    const b = await box();
    return { x: b.left + (column - 1 + fx) * b.width / 40, y: b.top + (row - 1 + fy) * b.height / 25 };
  };

  const mouse = async (column, row, button = 'left', fx, fy) => {
    const { x, y } = await point(column, row, fx, fy);
    for (const type of ['mousePressed', 'mouseReleased'])
      await page.send('Input.dispatchMouseEvent', { type, x, y, button, buttons: type === 'mousePressed' ? (button === 'left' ? 1 : 2) : 0, clickCount: 1 });
  };
  const wheel = async (column, row, deltaY) => {
    const { x, y } = await point(column, row);
    await page.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x, y, deltaX: 0, deltaY });
  };
  const tap = async (column, row) => {
    const { x, y } = await point(column, row);
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };

  // what | the entries the key echo shows for it
  const CASES = [
    ['click on the top left cell', () => mouse(1, 1), ['0 240 1 1']],
    ['click on the bottom right cell', () => mouse(40, 25), ['0 240 40 25']],
    ['click near a cell\'s right edge', () => mouse(17, 9, 'left', 0.95, 0.05), ['0 240 17 9']],
    ['right click', () => mouse(5, 5, 'right'), []],
    ['click beside the screen', async () => {
      const b = await box();
      if (b.left < 2) fail('the screen fills the window: no room beside it');
      for (const type of ['mousePressed', 'mouseReleased'])
        await page.send('Input.dispatchMouseEvent', { type, x: b.left / 2, y: b.top + 10, button: 'left', clickCount: 1 });
    }, []],
    ['wheel up a notch', () => wheel(12, 7, -100), ['0 241 12 7']],
    ['wheel down a notch', () => wheel(30, 20, 100), ['0 242 30 20']],
    ['two small steps down make a notch', async () => { await wheel(3, 4, 30); await wheel(3, 4, 30); }, ['0 242 3 4']],
    ['a small step up after them is no notch', () => wheel(3, 4, -30), []],
    ['a big step down is one notch', () => wheel(8, 8, 300), ['0 242 8 8']],
  ];
  const TOUCH_CASES = [
    ['a first tap, which brings the key bar', () => tap(20, 13), ['0 240 20 13']],
    ['tap on a cell', () => tap(21, 12), ['0 240 21 12']],
    ['tap on the move bar', () => tap(6, 25), ['0 240 6 25']],
  ];

  // Each case's entries, then an x typed after it: nothing else came.
  const check = async ([what, act, want]) => {
    await act();
    await press(page, 'x');
    for (const code of [...want, '120']) {
      const got = await echo.next(`after ${what}`);
      if (got !== code) fail(`${what}: an entry is '${got}', not '${code}'`);
    }
  };
  const barShown = () => page.eval(`!document.getElementById('touch-keys').hidden`);
  if (await barShown()) fail('a screen without touch shows the key bar');
  for (const c of CASES) await check(c);
  if (await barShown()) fail('the mouse brought the key bar');
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  for (const c of TOUCH_CASES) await check(c);
  if (!(await barShown())) fail('a touch did not bring the key bar');
  if ((await page.eval('keppu.state()')) !== 'running') fail('the page did not keep running');
  console.log(`ok: ${CASES.length + TOUCH_CASES.length} clicks, taps and wheel turns reach the program as pointer events of their cells`);
});
