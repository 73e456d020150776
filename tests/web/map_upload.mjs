// Uploads the game could not use are refused, each with its reason, before
// anything is stored: names its map list cannot show, files over its map
// reader's size limit, files that reader refuses. "Tuotu" comes only once
// the file is stored; a map whose name is stored already is replaced only
// when the user says so.
//   node map_upload.mjs SITE KEPPU_HEADLESS
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { savedMap } from './lib/map_files.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { Player, fail, startMessages } from './lib/session.mjs';
import { holdStore, releaseStore, storedMaps } from './lib/stored_maps.mjs';

const [site, headless] = process.argv.slice(2).map((p) => resolve(p));
const work = mkdtempSync(join(tmpdir(), 'keppu-web-upload-'));
const LIMIT = 1 << 20;

const REASONS = {
  characters: 'nimessä saa olla vain kirjaimia',
  noName: 'nimessä ei ole mitään ennen päätettä',
  tooLong: 'nimessä saa olla enintään 8 merkkiä',
  extension: 'nimen pääte ei ole .map',
  tooLarge: 'tiedosto on suurempi kuin 1024 kt',
  damaged: 'peli ei lue sitä kartaksi',
};

await runPageTest(site, [work], async (browser, server) => {
  const map = readFileSync(savedMap(headless, join(work, 'first'), 7));
  const other = readFileSync(savedMap(headless, join(work, 'second'), 8));
  const padded = (size) => Buffer.concat([map, Buffer.alloc(size - map.length, 32)]);
  const damagedGrid = Buffer.from(map);
  damagedGrid[damagedGrid.length - 3] = 0x77;  // an owner no slot has
  const file = (name, bytes) => {
    const path = join(work, name);
    writeFileSync(path, bytes);
    return path;
  };

  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=3');
  await page.waitFor('window.keppu && keppu.idle()', 'the game');
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#map-upload' });
  const statusText = () => page.eval('document.getElementById("map-status").textContent');
  async function upload(paths) {
    await page.eval('document.getElementById("map-status").textContent = ""');
    await page.send('DOM.setFileInputFiles', { nodeId, files: paths });
  }
  const said = () => page.waitFor('document.getElementById("map-status").textContent', 'what the upload said');

  // A sound map: "Tuotu" only when it is stored, so a read at that moment finds it.
  async function taken(name, bytes) {
    await said();
    const stored = (await storedMaps(page))[name];
    if ((await statusText()) !== `Tuotu: ${name}.`) fail(`the upload of ${name} said: ${await statusText()}`);
    if (!stored || !stored.equals(bytes)) fail(`"Tuotu" came before ${name} was stored`);
  }
  // While another connection holds the store, nothing can be stored, and
  // the page must not say "Tuotu"; the hold lasts a moment, in which an
  // early "Tuotu" would show.
  await holdStore(page);
  await upload([file('hyva.map', map)]);
  await page.waitFor('document.getElementById("map-upload-button").disabled', 'the upload taken up');
  await new Promise((r) => setTimeout(r, 300));
  if (await statusText()) fail('while nothing could be stored, the upload said: ' + (await statusText()));
  await releaseStore(page);
  await taken('hyva.map', map);

  // Each refused with its reason; the folder and its store as they were.
  const REFUSED = [
    ['ääääääää.map', map, 'characters'],
    ['äää.map', map, 'characters'],
    ['日本.map', map, 'characters'],
    ['a b.map', map, 'characters'],
    ['a.b.map', map, 'characters'],
    ['.map', map, 'noName'],
    ['liianpitka.map', map, 'tooLong'],
    ['kartta.txt', map, 'extension'],
    ['suuri.map', padded(LIMIT + 1), 'tooLarge'],
    ['lyhyt.map', map.subarray(0, 100), 'damaged'],
    ['tyhja.map', Buffer.alloc(0), 'damaged'],
    ['omistaja.map', damagedGrid, 'damaged'],
    // A damaged file of a stored name: refused before any question.
    ['hyva.map', map.subarray(0, map.length - 10), 'damaged'],
  ];
  const folder = join(work, 'refused');
  mkdirSync(folder);
  const paths = REFUSED.map(([name, bytes], i) => {
    mkdirSync(join(folder, String(i)));
    const path = join(folder, String(i), name);
    writeFileSync(path, bytes);
    return path;
  });
  await upload(paths);
  await said();
  const status = await statusText();
  const wrong = [];
  if (!status.startsWith('Ei tuotu: ')) wrong.push('no refusal first');
  for (const [name, , reason] of REFUSED)
    if (!status.includes(`${name} (${REASONS[reason]}`)) wrong.push(`${name}: not refused for ${reason}`);
  if (wrong.length) fail(`the refusals:\n${wrong.join('\n')}\nthe page said: ${status}`);
  if (await page.eval('!document.getElementById("map-question").hidden')) fail('a refused file was asked about');
  const afterRefused = await storedMaps(page);
  if (JSON.stringify(Object.keys(afterRefused)) !== '["hyva.map"]' || !afterRefused['hyva.map'].equals(map))
    fail('the refused uploads changed the store: ' + Object.keys(afterRefused).join(', '));
  if (JSON.stringify(await page.eval('keppu.maps()')) !== '["hyva.map"]') fail('the refused uploads changed the folder');

  // A file of just the limit's size that the reader takes is taken.
  await upload([file('raja.map', padded(LIMIT))]);
  await taken('raja.map', padded(LIMIT));

  // A stored name, in another letter case: the question, first "no", then "yes".
  const answer = async (choice) => {
    await page.waitFor(`!document.getElementById("map-question").hidden`, 'the question');
    const question = await page.eval('document.getElementById("map-question").textContent');
    if (!question.includes('Kartta hyva.map on jo tallessa. Korvataanko se?')) fail('the question: ' + question);
    await page.eval(`document.querySelector('#map-question [data-answer="${choice}"]').click()`);
  };
  const renamed = file('HYVA.MAP', other);
  await upload([renamed]);
  await answer('no');
  await said();
  if ((await statusText()) !== 'Ei korvattu: hyva.map.') fail('after "no": ' + (await statusText()));
  if (!(await storedMaps(page))['hyva.map'].equals(map)) fail('"no" replaced hyva.map');
  await upload([renamed]);
  await answer('yes');
  await taken('hyva.map', other);
  const replaced = await storedMaps(page);
  if (!replaced['hyva.map'].equals(other) || replaced['HYVA.MAP']) fail('"yes" stored ' + Object.keys(replaced).join(', '));
  const copy = Buffer.from(await page.eval('Array.from(Module.keppuMaps.read("hyva.map"))'));
  if (!copy.equals(other)) fail("the game's folder does not have the replacing file");

  // A browser that refuses IndexedDB: the bar says the maps last only as
  // long as the tab; uploads and the game's saves still work in the tab.
  const bare = await browser.newPage();
  await bare.send('Page.addScriptToEvaluateOnNewDocument', {
    source: "IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };",
  });
  await bare.goto(server.url + '?siemen=3');
  await bare.waitFor('window.keppu && keppu.idle()', 'the game without IndexedDB');
  const bareStatus = () => bare.eval('document.getElementById("map-status").textContent');
  if (!(await bareStatus()).includes('Selain ei tallenna karttoja')) fail('without IndexedDB the bar said: ' + (await bareStatus()));
  const root2 = (await bare.send('DOM.getDocument')).root;
  const input2 = await bare.send('DOM.querySelector', { nodeId: root2.nodeId, selector: '#map-upload' });
  await bare.eval('document.getElementById("map-status").textContent = ""');
  await bare.send('DOM.setFileInputFiles', { nodeId: input2.nodeId, files: [join(work, 'hyva.map')] });
  await bare.waitFor('document.getElementById("map-status").textContent', 'what the upload said');
  if ((await bareStatus()) !== 'Tuotu: hyva.map.') fail('without IndexedDB the upload said: ' + (await bareStatus()));
  if (JSON.stringify(await bare.eval('keppu.maps()')) !== '["hyva.map"]' || (await bare.eval('keppu.state()')) !== 'running')
    fail('without IndexedDB the folder holds ' + JSON.stringify(await bare.eval('keppu.maps()')));
  const player = new Player(bare);
  await startMessages(player);
  await player.keys(['Enter', 'Down', 'Down', 'Down', 'Down', 'Enter'], 'Tiedosto:');
  await player.keys(['o', 'm', 'a', 'Enter'], ' OK ');
  if (JSON.stringify(await bare.eval('keppu.maps()')) !== '["hyva.map","oma.map"]') fail('without IndexedDB the save is not in the folder');
  console.log(`ok: ${REFUSED.length} uploads refused with their reasons and nothing stored; a question before replacing; ` +
              'without IndexedDB the maps stay in the tab');
});
