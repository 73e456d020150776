// The block and frame glyphs on the page's canvas are shapes that fill or
// cross their cells edge to edge, so that neighbours join without a gap:
// read back as pixels from the sample row of the key echo program
// (█▓▒░ in four colours, then ┌─┐ ╔═╗ ╞╪╡ in light grey).
//   node glyph_shapes.mjs SITE
import { resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { fail } from './lib/session.mjs';

const site = resolve(process.argv[2]);
const ROW = 2;
const BROWN = [0xaa, 0x55, 0x00];
const GREY = [0xaa, 0xaa, 0xaa];

await runPageTest(site, [], async (browser, server) => {
  const page = await browser.newPage();
  await page.goto(server.url + '?ohjelma=keyecho');
  await page.waitFor('window.keppu && keppu.idle() && keppu.screen().rows[1].includes("╞╪╡")', 'the sample row');

  // The cell's pixels as a grid of booleans: is it the colour?
  async function cell(x, colour) {
    const { w, h, data } = await page.eval(`(() => {
      const c = document.getElementById('screen');
      const w = c.width / 40, h = c.height / 25;
      const img = c.getContext('2d').getImageData(${x - 1} * w, ${ROW - 1} * h, w, h);
      return { w, h, data: Array.from(img.data) };
    })()`);
    const grid = [];
    for (let y = 0; y < h; ++y) {
      const row = [];
      for (let i = 0; i < w; ++i) {
        const p = (y * w + i) * 4;
        row.push(data[p] === colour[0] && data[p + 1] === colour[1] && data[p + 2] === colour[2]);
      }
      grid.push(row);
    }
    return grid;
  }
  const rowsAt = (grid, x) => grid.map((row, y) => (row[x] ? y : -1)).filter((y) => y >= 0);
  const colsAt = (grid, y) => grid[y].map((on, x) => (on ? x : -1)).filter((x) => x >= 0);
  const full = (list, n) => list.length === n && list.every((v, i) => v === i);
  // Runs of consecutive indexes: the separate lines a scan crosses.
  const runs = (list) => list.reduce((r, v) => (r.length && r[r.length - 1][1] === v - 1 ? (r[r.length - 1][1] = v, r) : [...r, [v, v]]), []);

  const block = await cell(1, BROWN);
  if (!block.every((row) => row.every(Boolean))) fail('█ does not fill its cell');
  const shade = await cell(2, BROWN);
  const lit = shade.flat().filter(Boolean).length / shade.flat().length;
  if (lit < 0.6 || lit > 0.9) fail(`▓ lights ${(lit * 100).toFixed(0)}% of its cell`);

  const [corner, line, end] = [await cell(18, GREY), await cell(19, GREY), await cell(20, GREY)];
  const w = line[0].length, h = line.length;
  const ys = rowsAt(line, Math.floor(w / 2));
  if (runs(ys).length !== 1) fail('─ is not one line');
  for (const y of ys) {
    if (!full(colsAt(line, y), w)) fail(`─ has a gap in pixel row ${y}`);
    if (!corner[y][w - 1] || !end[y][0]) fail(`┌─┐ do not meet in pixel row ${y}`);
  }
  if (!full(rowsAt(corner, Math.floor(w / 2)).filter((y) => y >= ys[0]).map((y) => y - ys[0]), h - ys[0]))
    fail('┌ does not run down to the bottom of its cell');

  const [dcorner, dline] = [await cell(22, GREY), await cell(23, GREY)];
  const lines = runs(rowsAt(dline, Math.floor(w / 2)));
  if (lines.length !== 2) fail(`═ crosses its middle ${lines.length} times, not twice`);
  for (const [from, to] of lines)
    for (let y = from; y <= to; ++y) {
      if (!full(colsAt(dline, y), w)) fail(`═ has a gap in pixel row ${y}`);
      if (!dcorner[y][w - 1]) fail(`╔ and ═ do not meet in pixel row ${y}`);
    }
  // ╔: both vertical lines reach the bottom edge; the outer lines meet at
  // the outer corner, and nothing lies left of the outer vertical line or
  // above the outer horizontal one.
  const bottom = runs(colsAt(dcorner, h - 1));
  if (bottom.length !== 2) fail(`╔ meets the cell below with ${bottom.length} lines, not two`);
  if (!dcorner[lines[0][0]][bottom[0][0]]) fail('╔ is open at its outer corner');
  if (dcorner.some((row) => row.slice(0, bottom[0][0]).some(Boolean)) || dcorner.slice(0, lines[0][0]).some((row) => row.some(Boolean)))
    fail('╔ reaches out past its outer corner');
  // Inside the inner corner: empty.
  if (dcorner[lines[0][1] + 1][bottom[0][1] + 1]) fail('╔ has a line across its inside');

  // ╪: the single line runs from the top edge to the bottom edge, through
  // the double one, which reaches both side edges.
  const cross = await cell(27, GREY);
  if (!full(rowsAt(cross, Math.floor(w / 2)), h)) fail('╪ has no line from its top edge to its bottom edge');
  if (runs(rowsAt(cross, 0)).length !== 2 || runs(rowsAt(cross, w - 1)).length !== 2)
    fail('╪ does not reach both side edges with two lines');
  console.log('ok: █ ▓ ┌─┐ ╔═ ╪ are shapes that meet their neighbours edge to edge');
});
