// After every resize and every turn of the device the canvas shows the
// whole screen again at once, with no key pressed: at the menus, in a
// dialog (the player table) and on a help page, at a desktop window's,
// a phone's (both ways up) and a tablet's sizes.
//   node resize.mjs SITE
import { resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { waitDrawn } from './lib/canvas_check.mjs';
import { MENU_BAR, Player, fail, startMessages } from './lib/session.mjs';

const site = resolve(process.argv[2]);

// width x height, pixel ratio, mobile, orientation
const SIZES = [
  [1000, 700, 1, false, 'landscapePrimary'],
  [640, 900, 1, false, 'portraitPrimary'],
  [390, 844, 3, true, 'portraitPrimary'],
  [844, 390, 3, true, 'landscapePrimary'],
  [820, 1180, 2, true, 'portraitPrimary'],
  [1180, 820, 2, true, 'landscapePrimary'],
  [1000, 760, 1, false, 'landscapePrimary'],
];

// Where the screens stand: keys from the menu bar and back.
const PLACES = [
  { name: 'the menu bar', keys: [], text: MENU_BAR, back: [] },
  { name: 'the player table', keys: ['Right', 'Enter', 'Enter'], text: 'Liitot:', back: ['Esc', 'Esc', 'Left'] },
  { name: 'a help page', keys: ['Right', 'Right', 'Enter', 'Enter'], text: 'PELIN IDEA:', back: ['Esc', 'Esc', 'Left', 'Left'] },
];

await runPageTest(site, [], async (browser, server) => {
  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=1');
  const player = new Player(page);
  await startMessages(player);
  let resizes = 0;
  for (const place of PLACES) {
    await player.keys(place.keys, place.text);
    await waitDrawn(page, `${place.name} before any resize`, fail);
    for (const [width, height, ratio, mobile, type] of SIZES) {
      const before = await page.eval('keppu.timing().keyToPresentMs.length');
      await page.send('Emulation.setDeviceMetricsOverride', {
        width, height, deviceScaleFactor: ratio, mobile,
        screenOrientation: { type, angle: type.startsWith('landscape') ? 90 : 0 },
      });
      const what = `${place.name} at ${width}x${height}x${ratio} (${type})`;
      // The new size has reached the canvas: its pixels follow the window.
      await page.waitFor(`document.getElementById('screen').width === Math.max(2, (() => {
          const b = document.getElementById('game').getBoundingClientRect(), r = devicePixelRatio;
          const c = Math.floor(Math.min(b.width * r / 40, b.height * r / 25)); return c - c % 2; })()) * 40`,
        `the canvas resized to ${what}`, 10000);
      await waitDrawn(page, what, fail);
      // The program was not asked for anything: the page drew it alone.
      if (!(await page.eval('keppu.idle()'))) fail(`${what}: the program is not waiting for a key`);
      if ((await page.eval('keppu.timing().keyToPresentMs.length')) !== before) fail(`${what}: a key came in between`);
      ++resizes;
    }
    await page.send('Emulation.clearDeviceMetricsOverride');
    await waitDrawn(page, `${place.name} back at the window's own size`, fail);
    await player.keys(place.back, MENU_BAR);
  }
  console.log(`ok: the canvas fully drawn after ${resizes} resizes and turns at ${PLACES.length} places, with no key`);
});
