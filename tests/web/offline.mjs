// The installable page offline: after one visit the service worker holds the
// whole build, so that with the network cut a reload starts the game, and
// DevTools finds nothing that keeps the page from being installed. A new
// build replaces the cache whole: a server that hands out a file of another
// build fails the update and leaves the old build in use; a whole new build
// takes over when the player chooses it (after a key) or at once (before
// any), and its files are the only ones left. The site is served as
// ./play-web serves it.
//   node offline.mjs SITE
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runPageTest } from './lib/page_test.mjs';
import { servePlayWeb } from './lib/play_web_server.mjs';
import { START, Player, fail, startMessages } from './lib/session.mjs';

const site = resolve(process.argv[2]);
const cacheScript = join(dirname(fileURLToPath(import.meta.url)), '../../web/offline_cache.py');
const work = mkdtempSync(join(tmpdir(), 'keppu-web-offline-'));
const copy = join(work, 'site');
cpSync(site, copy, { recursive: true });

const sha256 = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');
const buildOf = () => /const BUILD = "([0-9a-f]+)"/.exec(readFileSync(join(copy, 'sw.js'), 'utf8'))[1];
// A new build: the page's script changed, the worker made again.
const newBuild = (mark) => {
  appendFileSync(join(copy, 'page.js'), `\nwindow.keppuBuildMark = ${mark};\n`);
  execFileSync('python3', [cacheScript, copy]);
  return buildOf();
};

// What the page's caches hold: cache name -> file -> SHA-256.
const CACHES = `(async () => {
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    out[name] = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
      out[name][new URL(request.url).pathname.slice(1)] = [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
  }
  return out;
})()`;

await runPageTest(copy, [work], async (browser, server) => {
  const page = await browser.newPage();
  const url = server.url + '?siemen=1';
  const onlyCache = async (build, what) => {
    const held = await page.eval(CACHES);
    const names = Object.keys(held);
    if (names.length !== 1 || names[0] !== 'keppu-' + build) fail(`${what}: the caches are ${names.join(', ') || 'none'}, not keppu-${build}`);
    const files = readdirSync(copy).filter((f) => !['sw.js', 'keyecho.js', 'keyecho.wasm'].includes(f)).sort();
    const cached = held[names[0]];
    if (Object.keys(cached).sort().join() !== files.join()) fail(`${what}: the cache holds ${Object.keys(cached).sort().join()}, not ${files.join()}`);
    for (const f of files) if (cached[f] !== sha256(join(copy, f))) fail(`${what}: the cached ${f} is not the build's`);
  };
  const controlled = (build) =>
    page.waitFor(`navigator.serviceWorker.controller && caches.has('keppu-${build}')`, `the worker of build ${build} in control`);
  const mark = () => page.eval('window.keppuBuildMark || 1');
  const registration = 'navigator.serviceWorker.getRegistration()';
  // Asks for updates until the expression holds. A load of the page checks
  // for an update of its own, and an update asked while that check runs is
  // merged into it, so one that fetched the worker before the new build was
  // written ends with no new worker: ask again whenever no worker is on its
  // way.
  const updateUntil = (expression, what) => page.waitFor(`(async () => {
    if (${expression}) return true;
    const r = await ${registration};
    if (r && !r.installing && !r.waiting) await r.update().catch(() => {});
    return ${expression};
  })()`, what);

  // One visit: the worker takes over and holds the build.
  const first = buildOf();
  await page.goto(url);
  await page.waitFor(`keppu.idle() && keppu.screen().rows.join('').includes(${JSON.stringify(START[0])})`, 'the first start message');
  await controlled(first);
  await onlyCache(first, 'after the first visit');

  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length) fail('not installable: ' + JSON.stringify(installabilityErrors));
  const manifest = await page.send('Page.getAppManifest');
  if (manifest.errors.length) fail('the manifest has errors: ' + JSON.stringify(manifest.errors));

  // The network cut: a reload starts the game all the same.
  await page.send('Network.enable');
  const cut = (offline) => page.send('Network.emulateNetworkConditions', { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await cut(true);
  if (await page.eval(`fetch('keyecho.js', { cache: 'no-store' }).then(() => true, () => false)`)) fail('the network was not cut');
  await page.goto(url);
  let player = new Player(page);
  await startMessages(player);
  if ((await page.eval('keppu.state()')) !== 'running') fail('offline, the game did not start');
  await cut(false);

  // A server half way through an update: the new worker's list names a
  // licence text the server does not yet have. The update fails; the old
  // build stays, whole.
  const licence = join(copy, 'keppu-mono-LICENSE.txt');
  const oldLicence = readFileSync(licence);
  appendFileSync(licence, '\n');
  const torn = newBuild(2);
  writeFileSync(licence, oldLicence);
  await page.eval(`${registration}.then((r) => r.update())`);
  await page.waitFor(`${registration}.then((r) => !r.installing && !r.waiting)`, 'the torn update to fail');
  if (torn === first) fail('the worker did not change with the build');
  await page.goto(url);
  player = new Player(page);
  await startMessages(player);
  await controlled(first);
  if ((await mark()) !== 1) fail('a page of the torn build ran');
  const kept = await page.eval(CACHES);
  if (Object.keys(kept).join() !== 'keppu-' + first) fail('after the torn update the caches are ' + Object.keys(kept).join());

  // The whole new build: after a key the page offers it and keeps running
  // the old one until the player takes it.
  const second = newBuild(2);
  await updateUntil(`!document.getElementById('update').hidden`, 'the offer of the new build');
  if ((await mark()) !== 1) fail('the old page changed under the player');
  await page.eval(`document.querySelector('#update button').click()`);
  await page.waitFor(`window.keppuBuildMark === 2 && window.keppu && keppu.idle()`, 'the page of the new build');
  await controlled(second);
  await onlyCache(second, 'after the new build took over');

  // Another build, found before any key: it takes over at once.
  const third = newBuild(3);
  await updateUntil(`window.keppuBuildMark === 3 && window.keppu && keppu.idle()`, 'the page of the third build');
  await controlled(third);
  await onlyCache(third, 'after the third build took over');
  await cut(true);
  await page.goto(url);
  await startMessages(new Player(page));
  if ((await mark()) !== 3) fail('offline, the page is not of the last build');
  console.log('ok: offline after one visit, installable, a torn update refused and two new builds taken over whole');
}, servePlayWeb);
