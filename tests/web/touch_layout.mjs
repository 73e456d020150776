// The page on touch screens of phones held both ways and of tablets: the
// screen and the key bar fit the window side by side or one above the
// other, every key is whole in view, big enough for a finger and clear of
// the screen and of the other keys, the screen's cells are big enough to
// read, and the screen is drawn whole after every turn of the device.
//   node touch_layout.mjs SITE
import { resolve } from 'node:path';
import { waitDrawn } from './lib/canvas_check.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { Player, fail, startMessages } from './lib/session.mjs';

const site = resolve(process.argv[2]);
const FINGER_PX = 32;  // the least height and width of a key
const CELL_PX = 7;     // the least cell of the screen

// name | width x height | pixel ratio | where the bar's rows go
const DEVICES = [
  ['phone upright', 390, 844, 3, 'below'],
  ['small phone upright', 360, 640, 2, 'below'],
  ['phone on its side', 844, 390, 3, 'beside'],
  ['small phone on its side', 640, 360, 2, 'beside'],
  ['tablet upright', 820, 1180, 2, 'below'],
  ['tablet on its side', 1180, 820, 2, 'below'],
];

const MEASURE = `(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
  return {
    view: { width: innerWidth, height: innerHeight },
    screen: box(document.getElementById('screen')),
    game: box(document.getElementById('keys-game')),
    editor: box(document.getElementById('keys-editor')),
    keys: [...document.querySelectorAll('#touch-keys button')].map((b) => ({ label: b.textContent, ...box(b) })),
  };
})()`;

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

await runPageTest(site, [], async (browser, server) => {
  const page = await browser.newPage();
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.goto(server.url + '?siemen=1');
  const player = new Player(page);
  await startMessages(player);
  await player.keys(['Enter', 'Enter'], 'Hyökkäys     Sissi     Puolustus');
  for (const [name, width, height, ratio, rows] of DEVICES) {
    const landscape = width > height;
    await page.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: ratio, mobile: true,
      screenOrientation: { type: landscape ? 'landscapePrimary' : 'portraitPrimary', angle: landscape ? 90 : 0 },
    });
    await page.waitFor(`innerWidth === ${width} && innerHeight === ${height}`, `the ${name}'s size`);
    await waitDrawn(page, name, fail);
    const m = await page.eval(MEASURE);
    const where = (r) => `${Math.round(r.left)},${Math.round(r.top)}-${Math.round(r.right)},${Math.round(r.bottom)}`;
    for (const k of m.keys) {
      if (k.left < 0 || k.top < 0 || k.right > m.view.width || k.bottom > m.view.height) fail(`${name}: ${k.label} is not whole in view (${where(k)})`);
      if (k.right - k.left < FINGER_PX || k.bottom - k.top < FINGER_PX) fail(`${name}: ${k.label} is too small for a finger (${where(k)})`);
      if (overlap(k, m.screen)) fail(`${name}: ${k.label} covers the screen`);
    }
    for (let i = 0; i < m.keys.length; ++i)
      for (let j = i + 1; j < m.keys.length; ++j)
        if (overlap(m.keys[i], m.keys[j])) fail(`${name}: ${m.keys[i].label} and ${m.keys[j].label} overlap`);
    const cell = (m.screen.bottom - m.screen.top) / 25;
    if (cell < CELL_PX) fail(`${name}: the screen's cells are ${cell.toFixed(1)} px high`);
    if (m.screen.right > m.view.width || m.screen.bottom > m.view.height) fail(`${name}: the screen is not whole in view`);
    const beside = m.game.right <= m.screen.left && m.editor.left >= m.screen.right;
    const below = m.game.top >= m.screen.bottom && m.editor.top >= m.game.bottom;
    if (rows === 'beside' && !beside) fail(`${name}: the bar's rows are not on either side of the screen`);
    if (rows === 'below' && !below) fail(`${name}: the bar's rows are not under the screen`);
  }
  console.log(`ok: the screen and ${(await page.eval(MEASURE)).keys.length} keys fit ${DEVICES.length} phones and tablets both ways up`);
});
