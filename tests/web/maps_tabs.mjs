// Tabs of one browser share the maps folder: what one tab saves, another
// lists, asks about before saving over it and starts with; a new tab lists
// every tab's saves; two tabs saving one name at the same moment leave one
// of the two files, whole, and every tab ends up with that one.
//   node maps_tabs.mjs SITE KEPPU_HEADLESS
import { resolve } from 'node:path';
import { press, type } from './lib/keys.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { MENU_BAR, Player, fail, screenText, startMessages } from './lib/session.mjs';
import { folderMap, holdStore, releaseStore, storedMaps, waitForStored } from './lib/stored_maps.mjs';

const [site] = process.argv.slice(2).map((p) => resolve(p));
const QUESTION = 'Talletetaanko tiedoston';
const RACES = 4;

async function openTab(browser, url, seed) {
  const page = await browser.newPage({ newWindow: true });
  await page.goto(`${url}?siemen=${seed}`);
  await page.waitFor('window.keppu && keppu.idle()', 'the game');
  const player = new Player(page);
  await startMessages(player);
  return player;
}

const shows = (player, text) =>
  player.page.eval(`keppu.idle() && keppu.screen().rows.join("\\n").includes(${JSON.stringify(text)})`);

// From the menu bar: Toiminta, Talleta kartta, the name typed. The
// pull-down opens where it was left: on Talleta kartta after a first save.
async function typeSaveName(player, name) {
  const down = player.savedBefore ? [] : ['Down', 'Down', 'Down', 'Down'];
  player.savedBefore = true;
  await player.keys(['Enter', ...down, 'Enter'], 'Tiedosto:');
  await type(player.page, name);
  await player.idle(name);
}

// Enter on the typed name; yes to the overwrite question when it comes
// (it must when asked is true, must not when false); then back to the bar.
async function finishSave(player, asked) {
  await player.key('Enter');
  await player.page.waitFor(`keppu.idle() && /${QUESTION}| OK /.test(keppu.screen().rows.join("\\n"))`, 'OK or the question');
  const question = await shows(player, QUESTION);
  if (asked !== undefined && question !== asked)
    fail(`the save ${asked ? 'did not ask' : 'asked'} before saving over:\n${screenText(await player.screen())}`);
  if (question) await player.key('k', ' OK ');
  await player.key('Space');
  await player.key('Esc', MENU_BAR);
}

// The stored file once every tab's folder holds just that file.
async function agreed(tabs, file, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const stored = (await storedMaps(tabs[0].page))[file];
    const copies = await Promise.all(tabs.map((tab) => folderMap(tab.page, file)));
    if (stored && copies.every((copy) => copy && copy.equals(stored))) return stored;
    if (Date.now() > end) fail(`the tabs do not agree on ${file}: stored ${stored?.length}, copies ${copies.map((c) => c?.length)}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

async function save(player, name, asked) {
  await typeSaveName(player, name);
  await finishSave(player, asked);
}

await runPageTest(site, [], async (browser, server) => {
  const a = await openTab(browser, server.url, 3);
  const b = await openTab(browser, server.url, 4);

  await save(a, 'aaa', false);
  const fromA = (await waitForStored(a.page, (m) => m['aaa.map'], 'aaa.map stored'))['aaa.map'];
  await save(b, 'bbb', false);
  const fromB = (await waitForStored(b.page, (m) => m['bbb.map'], 'bbb.map stored'))['bbb.map'];
  if (fromA.equals(fromB)) fail('the two tabs have the same board; their saves cannot be told apart');
  // A's bar lists what B saved.
  await a.page.waitFor('document.querySelector(\'#map-list [data-map="bbb.map"]\')', "bbb.map in A's bar");

  // A new tab lists both, in the page's bar and in the game's own list.
  const c = await openTab(browser, server.url, 5);
  const listed = await c.page.eval('keppu.maps()');
  if (JSON.stringify(listed) !== '["aaa.map","bbb.map"]') fail('a new tab lists ' + JSON.stringify(listed));
  await c.keys(['Enter', 'Down', 'Down', 'Down', 'Enter'], ' bbb ');
  if (!(await shows(c, ' aaa '))) fail('the game\'s list in a new tab:\n' + screenText(await c.screen()));
  await c.key('Esc');

  // B saves over the map A saved: it asks first, and A then has B's file.
  await save(b, 'aaa', true);
  await waitForStored(b.page, (m) => m['aaa.map'] && m['aaa.map'].equals(fromB), "B's aaa.map stored");
  await a.page.waitFor(`(() => { const m = Module.keppuMaps.read('aaa.map'); return m && m.length === ${fromB.length}; })()`, "B's aaa.map in A");
  if (!(await folderMap(a.page, 'aaa.map')).equals(fromB)) fail("tab A's aaa.map is not the one B saved");

  // Both tabs save one name at once, a few times over.
  for (let race = 1; race <= RACES; ++race) {
    const name = 'race' + race;
    await Promise.all([typeSaveName(a, name), typeSaveName(b, name)]);
    await Promise.all([finishSave(a), finishSave(b)]);
    const stored = await agreed([a, b, c], name + '.map');
    if (!stored.equals(fromA) && !stored.equals(fromB)) fail(`${name}.map holds ${stored.length} bytes that are neither tab's file`);
  }

  // Keys that come while a tab is still reading in another tab's map wait
  // for it: the list they open has the map. Here the other tab is the test,
  // storing a record and telling of it as a tab does, while a hold on the
  // store keeps B's read waiting for a moment in which early keys would act.
  await c.page.eval(`new Promise((stored) => {
    const request = indexedDB.open('/maps');
    request.onsuccess = () => {
      const transaction = request.result.transaction(['FILE_DATA'], 'readwrite');
      transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644,
        contents: new Uint8Array(${JSON.stringify([...fromA])}) }, '/maps/uusi.map');
      transaction.oncomplete = () => stored();
    };
  })`);
  await holdStore(b.page);
  await c.page.eval(`new BroadcastChannel('keppu-maps').postMessage({ name: 'uusi.map' })`);
  await b.page.waitFor('!Module.keppuMaps.settled()', "B reading uusi.map");
  // Toiminta opens on Talleta kartta, where B left it: Lataa kartta is above.
  const load = ['Enter', 'Up', 'Enter'];
  for (const key of load) await press(b.page, key);
  await new Promise((r) => setTimeout(r, 300));
  if (await b.page.eval('keppu.idle()')) fail('B went on before it had read uusi.map in');
  await releaseStore(b.page);
  b.played.push(...load);
  await b.idle(' uusi ');
  await b.key('Esc');
  await b.key('Esc', MENU_BAR);

  // A saves the start map; a tab opened after starts with A's board.
  await save(a, 'logo1', false);
  await waitForStored(a.page, (m) => m['logo1.map'], 'logo1.map stored');
  const d = await openTab(browser, server.url, 6);
  const board = (player) => player.screen().then((s) => s.rows.slice(3, 24).join('\n'));
  if ((await board(d)) !== (await board(a))) fail(`the new tab's start map is not A's:\n${await board(d)}\nA:\n${await board(a)}`);
  const all = await d.page.eval('keppu.maps()');
  const expected = ['aaa.map', 'bbb.map', 'logo1.map', ...Array.from({ length: RACES }, (_, i) => `race${i + 1}.map`), 'uusi.map'];
  if (JSON.stringify(all) !== JSON.stringify(expected)) fail('the last tab lists ' + JSON.stringify(all));
  console.log(`ok: four tabs share one maps folder; ${RACES} saves of one name at once each left one whole file`);
});
