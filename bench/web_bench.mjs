// Speed of the browser version in headless Chromium, on 127.0.0.1:
// navigation to the first message, the bytes the page loads (and those its
// service worker keeps for offline play), a key to the
// changed screen while the game waits for keys, and the CPU the page's
// processes use at rest at the menu bar and in the game loop. Figures, not a test.
//   node bench/web_bench.mjs [SITE]      (SITE: build/web/site)
import { existsSync, readFileSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { Browser, serve } from '../tests/web/lib/browser.mjs';
import { press } from '../tests/web/lib/keys.mjs';
import { Player, startMessages } from '../tests/web/lib/session.mjs';

const site = resolve(process.argv[2] || 'build/web/site');
const LOADS = 5;
const KEYS = 60;
// Rest is read in short windows, and their median given: a window may hold
// a one-off of the browser's, and one such should not stand for rest. The
// first after the keys holds the optimising compile of the program's main
// function, which the keys have made hot (about a quarter of a second of a
// worker thread, once a load); one some 30 s after the loads holds the
// collections that shrink the heaps. Chromium counts a process's CPU in
// steps of 10 ms, 0.2 % of a window.
const WINDOWS = 12;
const WINDOW_S = 5;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const ms = (x) => x.toFixed(1) + ' ms';

async function cpuSeconds(browser, pid) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  const page = processInfo.find((p) => p.id === pid);
  if (!page) throw new Error(`the page's renderer (process ${pid}) has gone`);
  return { page: page.cpuTime, all: processInfo.reduce((a, p) => a + p.cpuTime, 0) };
}

// The process that draws the page: the one whose trace holds a mark the
// page sets. The browser's other renderers (a spare one, its own pages) are
// not the page's, and their collections would be read as the page's cost.
async function pageProcess(browser, page) {
  const events = [];
  let complete;
  const done = new Promise((resolve) => (complete = resolve));
  browser.listeners.push((message) => {
    if (message.method === 'Tracing.dataCollected') events.push(...message.params.value);
    if (message.method === 'Tracing.tracingComplete') complete();
  });
  await browser.send('Tracing.start', { traceConfig: { includedCategories: ['blink.user_timing'] }, transferMode: 'ReportEvents' });
  await page.eval("performance.mark('web_bench'), performance.clearMarks('web_bench')");
  await browser.send('Tracing.end');
  await done;
  const mark = events.find((e) => e.name === 'web_bench');
  if (!mark) throw new Error("no trace names the page's process");
  return mark.pid;
}

// CPU in WINDOWS windows of WINDOW_S seconds, in % of a core: the page's
// renderer and all of Chromium, window by window.
async function restCpu(browser, page, pid) {
  const windows = { page: [], all: [] };
  for (let i = 0; i < WINDOWS; ++i) {
    const before = await cpuSeconds(browser, pid);
    const start = Date.now();
    await new Promise((r) => setTimeout(r, WINDOW_S * 1000));
    const after = await cpuSeconds(browser, pid);
    const wall = (Date.now() - start) / 1000;
    windows.page.push((100 * (after.page - before.page)) / wall);
    windows.all.push((100 * (after.all - before.all)) / wall);
  }
  if (!(await page.eval('keppu.idle()'))) throw new Error('the game stopped waiting for keys');
  return windows;
}

const pc = (x) => x.toFixed(2) + '%';
const spread = (xs) => `median ${pc(median(xs))} (${pc(Math.min(...xs))}–${pc(max(xs))}, mean ${pc(xs.reduce((a, x) => a + x, 0) / xs.length)}; first window ${pc(xs[0])})`;
const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');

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
  const pid = await pageProcess(browser, page);
  const menuLoad = load();
  const menuCpu = await restCpu(browser, page, pid);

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
  const gameLoad = load();
  const gameCpu = await restCpu(browser, page, pid);

  console.log(`navigation to the first message: median ${ms(median(firsts))}, slowest ${ms(max(firsts))} (${LOADS} cold loads)`);
  console.log(`bytes the page loads: ${bytes} (${files.join(', ')}, and the page itself)`);
  console.log(`bytes the service worker keeps for offline play: ${offlineBytes()}`);
  console.log(`key to changed screen drawn: median ${ms(median(toPresent))}, slowest ${ms(max(toPresent))}`);
  console.log(`key to the next animation frame: median ${ms(median(toFrame))}, slowest ${ms(max(toFrame))} (${KEYS} keys)`);
  for (const [where, cpu, loadThen] of [['at the menu bar', menuCpu, menuLoad], ['in the game loop', gameCpu, gameLoad]]) {
    console.log(`CPU at rest ${where}, % of a core in ${WINDOWS} windows of ${WINDOW_S} s from the last key (load average ${loadThen}):`);
    console.log(`  the page's renderer: ${spread(cpu.page)}`);
    console.log(`  all of Chromium: ${spread(cpu.all)}`);
  }
} finally {
  await browser.close();
  server.close();
}
