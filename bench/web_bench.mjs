// Speed of the browser version in headless Chromium, on 127.0.0.1:
// navigation to the first message, the bytes the page loads (and those its
// service worker keeps for offline play), a key to the
// changed screen while the game waits for keys, and the CPU the page's
// processes use at the menu bar and in the game loop. Figures, not a test.
//   node bench/web_bench.mjs [SITE]      (SITE: build/web/site)
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Browser, serve } from '../tests/web/lib/browser.mjs';
import { press } from '../tests/web/lib/keys.mjs';
import { Player, startMessages } from '../tests/web/lib/session.mjs';

const site = resolve(process.argv[2] || 'build/web/site');
const LOADS = 5;
const KEYS = 60;
const IDLE_S = 20;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const ms = (x) => x.toFixed(1) + ' ms';

async function cpuSeconds(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  const sum = (type) => processInfo.filter((p) => !type || p.type === type).reduce((a, p) => a + p.cpuTime, 0);
  return { renderer: sum('renderer'), all: sum() };
}

async function idleCpu(browser, page, seconds) {
  const before = await cpuSeconds(browser);
  const start = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = await cpuSeconds(browser);
  const wall = (Date.now() - start) / 1000;
  if (!(await page.eval('keppu.idle()'))) throw new Error('the game stopped waiting for keys');
  return { renderer: (100 * (after.renderer - before.renderer)) / wall, all: (100 * (after.all - before.all)) / wall };
}

// The files of the offline cache, as the build's service worker lists them.
function offlineBytes() {
  if (!existsSync(join(site, 'sw.js'))) return 'none (the site has no service worker)';
  const worker = readFileSync(join(site, 'sw.js'), 'utf8');
  const files = JSON.parse(/const FILES = (\{[^}]*\})/.exec(worker)[1]);
  const bytes = Object.keys(files).reduce((sum, name) => sum + statSync(join(site, name)).size, worker.length);
  return `${bytes} (every file it lists, and itself)`;
}

const server = await serve(site);
const browser = await Browser.launch();
try {
  const page = await browser.newPage();
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  // Cold loads: from the server, not from the service worker's cache.
  await page.send('Network.setBypassServiceWorker', { bypass: true });

  const firsts = [];
  let bytes = 0;
  for (let i = 0; i < LOADS; ++i) {
    await page.goto(server.url + '?siemen=1');
    await page.waitFor('window.keppu && keppu.timing().firstScreenMs >= 0 && keppu.screen().rows.join("").includes("Keppu - The Game")', 'the first message');
    firsts.push(await page.eval('keppu.timing().firstScreenMs'));
    bytes = await page.eval(`performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .reduce((sum, e) => sum + (e.encodedBodySize || 0), 0)`);
  }
  const files = await page.eval(`performance.getEntriesByType('resource').map((e) => e.name.replace(/.*\\//, '') + ' ' + e.encodedBodySize)`);

  const player = new Player(page);
  await startMessages(player);
  const menuCpu = await idleCpu(browser, page, IDLE_S);

  // The menu bar's highlight moves with each key.
  await page.eval('keppu.timing()');
  const seen = (await page.eval('keppu.timing().keyToPresentMs.length'));
  for (let i = 0; i < KEYS; ++i) {
    await press(page, i % 2 ? 'Left' : 'Right');
    await page.waitFor(`keppu.idle() && keppu.timing().keyToFrameMs.length >= ${seen + i + 1}`, 'the changed screen');
  }
  const timing = await page.eval('keppu.timing()');
  const toPresent = timing.keyToPresentMs.slice(seen);
  const toFrame = timing.keyToFrameMs.slice(seen);

  await player.keys(['Enter', 'Enter'], 'Hyökkäys     Sissi     Puolustus');
  const gameCpu = await idleCpu(browser, page, IDLE_S);

  console.log(`navigation to the first message: median ${ms(median(firsts))}, slowest ${ms(max(firsts))} (${LOADS} cold loads)`);
  console.log(`bytes the page loads: ${bytes} (${files.join(', ')}, and the page itself)`);
  console.log(`bytes the service worker keeps for offline play: ${offlineBytes()}`);
  console.log(`key to changed screen drawn: median ${ms(median(toPresent))}, slowest ${ms(max(toPresent))}`);
  console.log(`key to the next animation frame: median ${ms(median(toFrame))}, slowest ${ms(max(toFrame))} (${KEYS} keys)`);
  console.log(`CPU at the menu bar: renderers ${menuCpu.renderer.toFixed(2)}%, all of Chromium ${menuCpu.all.toFixed(2)}% of a core (${IDLE_S} s)`);
  console.log(`CPU in the game loop: renderers ${gameCpu.renderer.toFixed(2)}%, all of Chromium ${gameCpu.all.toFixed(2)}% of a core (${IDLE_S} s)`);
} finally {
  await browser.close();
  server.close();
}
