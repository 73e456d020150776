// A test run of two computer players in the page: while they play game
// after game without a pause the page still paints and takes keys, and an
// Esc is answered at once.
//   node test_run.mjs SITE
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { press, type } from './lib/keys.mjs';
import { MENU_BAR, Player, fail, startMessages } from './lib/session.mjs';

const site = resolve(process.argv[2]);

// Two strength-6 players, Alfa and Beeta, on a strip of land on rows
// 10-12: slot 1 on columns 10-14 with its base at (10, 11), slot 2 on
// 15-19 with its base at (19, 11). Their games are short.
function duelMap() {
  const owner = (x, y) => (y >= 10 && y <= 12 ? (x >= 10 && x <= 14 ? 1 : x >= 15 && x <= 19 ? 2 : 0) : 0);
  const bytes = [...Buffer.from('2 1 1 6 1 \r\n" Alfa " 6 4 12 0 10 11 1 0 " Beeta " 6 1 9 0 19 11 0 1 \r\n', 'latin1')];
  for (let y = 4; y <= 24; ++y)
    for (let x = 1; x <= 39; x += 2) {
      let v = owner(x, y) * 16 + owner(x + 1, y);
      if (v === 0) v = 8;
      if (v === 32) v = 136;
      bytes.push(v);
    }
  bytes.push(13, 10);
  return Buffer.from(bytes);
}

const work = mkdtempSync(join(tmpdir(), 'keppu-web-run-'));
await runPageTest(site, [work], async (browser, server) => {
  writeFileSync(join(work, 'duel.map'), duelMap());
  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=5');
  await page.waitFor('window.keppu && keppu.idle()', 'the game');
  const { root } = await page.send('DOM.getDocument');
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#map-upload' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [join(work, 'duel.map')] });
  await page.waitFor('keppu.maps().includes("duel.map")', 'the duel map in the folder');

  const player = new Player(page);
  await startMessages(player);
  // Asetukset, Konepelin viive: 0 ms.
  await player.keys(['Right', 'Enter', 'Down', 'Down', 'Enter'], 'Viive millisekunteina:');
  await player.key('Ctrl-End');
  await player.keys(['0', 'Enter']);
  await player.keys(['Esc', 'Left', 'Enter'], 'Testaus');
  // Toiminta, Testaus, Testiajo, Aloita uusi, the map duel.
  await player.keys([...Array(5).fill('Down'), 'Enter'], 'Testitulos');
  await player.keys(['Enter'], 'Aloita uusi');
  await player.keys(['Enter'], 'Kartta:');
  await player.key('Ctrl-End');
  await type(page, 'duel');
  await press(page, 'Enter');
  await page.waitFor('keppu.screen().rows.join("").includes("Testiajo numero: 3")', 'the third game of the run', 60000);

  // The screen keeps changing while the computer players play on.
  const before = JSON.stringify((await player.screen()).rows);
  await page.waitFor(`JSON.stringify(keppu.screen().rows) !== ${JSON.stringify(before)}`, 'the next move on the screen', 10000);
  const asked = Date.now();
  await press(page, 'Esc');
  await page.waitFor('keppu.screen().rows.join("").includes("Paluu valikoihin")', 'the question after Esc', 10000);
  const answered = Date.now() - asked;
  if (answered > 3000) fail(`Esc was answered after ${answered} ms`);
  await press(page, 'k');
  await player.idle(MENU_BAR);
  console.log(`ok: a test run plays on in the page and answers Esc in ${answered} ms`);
});
