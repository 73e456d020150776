// Whether the canvas shows the whole screen the page says it shows: every
// cell read back as pixels against its colours and glyph, with the CGA
// palette written out here as the test's own expectation.
export const CGA = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

// Runs in the page: the cells whose pixels contradict the screen, as text
// (none: the canvas is fully drawn). A blank cell is its background
// throughout; a block or shade glyph is, dot by dot, its foreground or its
// background; any other cell has its background or foreground at its top
// left corner, and a frame glyph with a single line through its middle is
// lit there.
const CHECK = `(() => {
  const CGA = ${JSON.stringify(CGA)};
  const c = document.getElementById('screen');
  const s = keppu.screen();
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const w = c.width / s.columns, h = c.height / 25;
  const at = (x, y) => { const p = (Math.floor(y) * c.width + Math.floor(x)) * 4; return [data[p], data[p + 1], data[p + 2]]; };
  const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
  const bad = [];
  for (let row = 0; row < 25; ++row) {
    const chars = [...s.rows[row]];
    for (let col = 0; col < s.columns; ++col) {
      const fg = CGA[parseInt(s.fg[row][col], 16)], bg = CGA[parseInt(s.bg[row][col], 16)];
      const x = col * w, y = row * h, ch = chars[col];
      const say = (what) => bad.push('(' + (col + 1) + ',' + (row + 1) + ") '" + ch + "' " + what);
      if (ch === ' ' || ch === '\\u00a0') {
        for (const [dx, dy] of [[0, 0], [w / 2, h / 2], [w - 1, h - 1]])
          if (!same(at(x + dx, y + dy), bg)) { say('is not its background'); break; }
        continue;
      }
      const unicode = ch.codePointAt(0);
      let cp = -1;
      for (let k = 0; k < 256 && cp < 0; ++k) if (Module._keppu_unicode(k) === unicode) cp = k;
      const dots = cp >= 0 && Module._keppu_block_glyph_row(cp, 0) >= 0;
      if (dots) {
        for (let r = 0; r < 8; ++r) {
          const bits = Module._keppu_block_glyph_row(cp, r);
          for (let d = 0; d < 8; ++d) {
            const want = bits & (0x80 >> d) ? fg : bg;
            if (!same(at(x + (d + 0.5) * w / 8, y + (r + 0.5) * h / 8), want)) { say('dot ' + d + ',' + r + ' wrong'); r = 8; break; }
          }
        }
        continue;
      }
      const corner = at(x, y);
      if (!same(corner, bg) && !same(corner, fg)) { say('corner is neither of its colours'); continue; }
      const arms = cp >= 0 ? Module._keppu_frame_arms(cp) : -1;
      const single = arms >= 0 && (((arms >> 6) & 3) === 1 || ((arms >> 2) & 3) === 1);
      if (single && !same(at(x + w / 2, y + h / 2), fg)) say('frame not lit in its middle');
    }
  }
  return { size: c.width + 'x' + c.height, cells: s.columns * 25, bad };
})()`;

export async function canvasDrawn(page) {
  return page.eval(CHECK);
}

// Waits until the canvas shows the screen; fails with the cells that do not.
export async function waitDrawn(page, what, fail, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await canvasDrawn(page);
    if (result.bad.length === 0) return result;
    if (Date.now() > end)
      fail(`${what}: the canvas (${result.size}) differs from the screen in ${result.bad.length} of ${result.cells} cells:\n` +
           result.bad.slice(0, 10).join('\n'));
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}
