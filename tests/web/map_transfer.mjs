// Maps move between the page and the terminal game byte for byte: a map the
// headless game saved is uploaded into the page's folder, downloaded back
// unchanged, and after a reload, as logo1.map, it is the start map, shown
// cell by cell as the headless game shows it. A name the game could not list
// is refused.
//   node map_transfer.mjs SITE KEPPU_HEADLESS
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { savedMap } from './lib/map_files.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { MENU_BAR, Player, differences, fail, headlessScreen, screenText, startMessages } from './lib/session.mjs';

const [site, headless] = process.argv.slice(2).map((p) => resolve(p));
const work = mkdtempSync(join(tmpdir(), 'keppu-web-maps-'));

async function waitForFile(path) {
  for (let i = 0; i < 1500 && !existsSync(path); ++i) await new Promise((r) => setTimeout(r, 20));
  if (!existsSync(path)) fail('nothing was downloaded to ' + path);
}

await runPageTest(site, [work], async (browser, server) => {
  const made = savedMap(headless, join(work, 'made'), 7);
  const original = readFileSync(made);
  const tooLong = join(work, 'liianpitka.map');
  writeFileSync(tooLong, original);

  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=3');
  await page.waitFor('window.keppu && keppu.idle()', 'the game');
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#map-upload' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [made, tooLong] });
  await page.waitFor('document.querySelector("[data-map=\\"logo1.map\\"]")', 'logo1.map in the list');
  const status = await page.eval('document.getElementById("map-status").textContent');
  if (!status.includes('Tuotu: logo1.map') || !/Ei tuotu.*liianpitka\.map/.test(status)) fail('the upload said: ' + status);
  const names = await page.eval('keppu.maps()');
  if (JSON.stringify(names) !== '["logo1.map"]') fail('the folder holds ' + JSON.stringify(names));

  // Download: the list's button gives the file back as it came.
  const downloads = join(work, 'downloads');
  mkdirSync(downloads);
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.eval('document.querySelector("[data-map=\\"logo1.map\\"]").click()');
  await waitForFile(join(downloads, 'logo1.map'));
  // The file is complete once it has its final name and size.
  let back = readFileSync(join(downloads, 'logo1.map'));
  for (let i = 0; i < 250 && back.length < original.length; ++i) {
    await new Promise((r) => setTimeout(r, 20));
    back = readFileSync(join(downloads, 'logo1.map'));
  }
  if (!back.equals(original)) fail(`the download (${back.length} bytes) differs from the upload (${original.length} bytes)`);

  // After a reload the uploaded logo1.map is the start map.
  await page.reload();
  const player = new Player(page);
  await startMessages(player);
  const shown = await player.screen();
  const expected = headlessScreen(headless, 3, player.played, join(work, 'made'));
  const diff = differences(shown, expected);
  if (diff.length) fail(`the start map differs in ${diff.length} cells:\n${diff.slice(0, 10).join('\n')}\npage:\n${screenText(shown)}\nheadless:\n${screenText(expected)}`);
  const empty = join(work, 'empty');
  mkdirSync(empty);
  const random = headlessScreen(headless, 3, player.played, empty);
  if (differences(shown, random).length === 0) fail('the start map is the random one of the seed');
  console.log('ok: a map uploaded, downloaded byte for byte, and loaded at start as logo1.map');
});
