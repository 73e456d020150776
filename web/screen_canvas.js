// The screen on the canvas: the program's character cells drawn in its text
// palette, text in the page's font stretched to the cell, the block, shade
// and frame glyphs as shapes that join their neighbours without a seam.
// Only the cells that changed since the last present are drawn again.

const ROWS = 25;

function makeScreenCanvas(canvas) {
  const context = canvas.getContext('2d', { alpha: false });
  const shown = {
    columns: 40,
    cells: new Uint8Array(ROWS * 80 * 2),  // character, attribute
    valid: false,
    cursor: { x: 1, y: 1, visible: false },
  };
  let unicode = null;  // CP437 code -> character, from the program's own table
  let palette = [];    // the program's text palette as CSS colours
  const layout = { cell: 16, width: 640, height: 400 };

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.parentElement.getBoundingClientRect();
    // Square cells of a whole, even number of pixels, so that the 80-column
    // mode's half cells are whole pixels too.
    let cell = Math.floor(Math.min(box.width * ratio / 40, box.height * ratio / ROWS));
    cell = Math.max(2, cell - (cell % 2));
    const cssWidth = cell * 40 / ratio + 'px';
    if (cell === layout.cell && canvas.width === cell * 40 && canvas.style.width === cssWidth) return false;
    layout.cell = cell;
    layout.width = cell * 40;
    layout.height = cell * ROWS;
    canvas.width = layout.width;
    canvas.height = layout.height;
    canvas.style.width = cssWidth;
    canvas.style.height = layout.height / ratio + 'px';
    fontFor = '';  // a resized canvas has lost its drawing state
    return true;
  }

  // The program's block and shade glyphs (code -> 8 rows of dots) and frame
  // glyphs (code -> the arms up, down, left and right: 0 none, 1 single, 2
  // double), drawn as rectangles so that neighbours join without a seam.
  let bitmaps = {};
  let frames = {};

  function drawBitmap(rows, x, y, w, h) {
    for (let r = 0; r < 8; ++r) {
      const bits = rows[r];
      if (!bits) continue;
      const top = y + Math.round(r * h / 8);
      const bottom = y + Math.round((r + 1) * h / 8);
      let c = 0;
      while (c < 8) {
        if (!(bits & (0x80 >> c))) { ++c; continue; }
        let end = c;
        while (end < 8 && (bits & (0x80 >> end))) ++end;
        const left = x + Math.round(c * w / 8);
        const right = x + Math.round(end * w / 8);
        context.fillRect(left, top, right - left, bottom - top);
        c = end;
      }
    }
  }

  function rect(x0, y0, x1, y1) {
    const left = Math.round(Math.min(x0, x1));
    const top = Math.round(Math.min(y0, y1));
    context.fillRect(left, top, Math.round(Math.max(x0, x1)) - left, Math.round(Math.max(y0, y1)) - top);
  }

  function drawFrame(style, x, y, w, h) {
    const thickX = Math.max(1, Math.round(w / 8));  // width of a vertical line
    const thickY = Math.max(1, Math.round(h / 8));  // height of a horizontal line
    const gapX = Math.max(thickX + 1, Math.round(w / 5));
    const gapY = Math.max(thickY + 1, Math.round(h / 5));
    const cx = x + w / 2;
    const cy = y + h / 2;
    // Where a line of an arm starts, as a distance from the middle in the
    // arm's direction: it meets the lines across it without a gap or an
    // overhang. side: -1 or +1 for the two lines of a double arm, 0 single;
    // through: the arm goes on beyond the middle (┼, ╪), so a single line
    // crosses whatever lies across it.
    function start(across, side, gap, through) {
      const [before, after] = across.map((a) => style[a]);
      const off = (s) => (s === 2 ? gap : 0);
      if (side === 0) {
        if (before && after) return through ? 0 : Math.max(off(before), off(after));
        if (before || after) return -off(before || after);
        return 0;
      }
      const near = side < 0 ? before : after;
      const far = side < 0 ? after : before;
      if (near) return off(near);
      if (far) return -off(far);
      return 0;
    }
    for (const arm of ['L', 'R']) {
      if (!style[arm]) continue;
      const dir = arm === 'R' ? 1 : -1;
      const edge = arm === 'R' ? x + w : x;
      const sides = style[arm] === 2 ? [-1, 1] : [0];
      for (const side of sides) {
        const from = cx + dir * (start(['U', 'D'], side, gapX, style[arm === 'R' ? 'L' : 'R']) - thickX / 2);
        const ly = cy + side * gapY;
        rect(from, ly - thickY / 2, edge, ly + thickY / 2);
      }
    }
    for (const arm of ['U', 'D']) {
      if (!style[arm]) continue;
      const dir = arm === 'D' ? 1 : -1;
      const edge = arm === 'D' ? y + h : y;
      const sides = style[arm] === 2 ? [-1, 1] : [0];
      for (const side of sides) {
        const from = cy + dir * (start(['L', 'R'], side, gapY, style[arm === 'D' ? 'U' : 'D']) - thickY / 2);
        const lx = cx + side * gapX;
        rect(lx - thickX / 2, from, lx + thickX / 2, edge);
      }
    }
  }


  let textScale = 1;
  let fontPx = 16;
  let fontFor = '';  // the cell size the font was set for

  function setFont(cellWidth, cellHeight) {
    const key = cellWidth + 'x' + cellHeight;
    if (key === fontFor) return;
    fontFor = key;
    fontPx = Math.max(4, Math.round(cellHeight * 0.82));
    context.font = fontPx + 'px KeppuMono, monospace';
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    const advance = context.measureText('M').width || fontPx * 0.6;
    textScale = cellWidth / advance;
  }

  function drawCell(col, row, character, attribute, cellWidth, cellHeight) {
    const x = col * cellWidth;
    const y = row * cellHeight;
    context.fillStyle = palette[(attribute >> 4) & 7];
    context.fillRect(x, y, cellWidth, cellHeight);
    if (character === 0 || character === 32 || character === 255) return;
    context.fillStyle = palette[attribute & 15];
    const bitmap = bitmaps[character];
    if (bitmap) return drawBitmap(bitmap, x, y, cellWidth, cellHeight);
    const arms = frames[character];
    if (arms) return drawFrame(arms, x, y, cellWidth, cellHeight);
    const text = unicode ? unicode[character] : String.fromCharCode(character);
    context.save();
    context.translate(x + cellWidth / 2, y + cellHeight / 2 + cellHeight * 0.04);
    context.scale(textScale, 1);
    context.fillText(text, 0, 0);
    context.restore();
  }

  function drawCursor(cellWidth, cellHeight) {
    const c = shown.cursor;
    if (!c.visible || c.x < 1 || c.y < 1 || c.x > shown.columns || c.y > ROWS) return;
    const at = ((c.y - 1) * 80 + (c.x - 1)) * 2;
    context.fillStyle = palette[shown.cells[at + 1] & 15];
    const line = Math.max(2, Math.round(cellHeight / 8));
    context.fillRect((c.x - 1) * cellWidth, c.y * cellHeight - 2 * line, cellWidth, line);
  }

  // Copies the program's screen and draws the cells that changed; true when
  // something did.
  function present(heap, cells, rowStride, columns, cursorX, cursorY, cursorVisible, repaint) {
    const cellHeight = layout.cell;
    const all = repaint || !shown.valid || columns !== shown.columns;
    const cellWidth = layout.width / columns;
    const old = shown.cursor;
    const cursorMoved = old.x !== cursorX || old.y !== cursorY || old.visible !== !!cursorVisible;
    setFont(cellWidth, cellHeight);
    let changed = all;
    for (let row = 0; row < ROWS; ++row) {
      for (let col = 0; col < columns; ++col) {
        const from = cells + (row * rowStride + col) * 2;
        const to = (row * 80 + col) * 2;
        const ch = heap[from];
        const at = heap[from + 1];
        const under = cursorMoved && ((old.visible && old.x === col + 1 && old.y === row + 1) ||
                                      (cursorVisible && cursorX === col + 1 && cursorY === row + 1));
        if (!all && !under && shown.cells[to] === ch && shown.cells[to + 1] === at) continue;
        shown.cells[to] = ch;
        shown.cells[to + 1] = at;
        drawCell(col, row, ch, at, cellWidth, cellHeight);
        changed = true;
      }
    }
    shown.columns = columns;
    shown.valid = true;
    shown.cursor = { x: cursorX, y: cursorY, visible: !!cursorVisible };
    if (changed || cursorMoved) drawCursor(cellWidth, cellHeight);
    return changed;
  }

  // The whole canvas again from the cells last shown (black before the
  // first present), as after a resize, which clears it.
  function repaintShown() {
    if (!shown.valid) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      return;
    }
    const columns = shown.columns;
    const cellWidth = layout.width / columns;
    setFont(cellWidth, layout.cell);
    for (let row = 0; row < ROWS; ++row)
      for (let col = 0; col < columns; ++col) {
        const at = (row * 80 + col) * 2;
        drawCell(col, row, shown.cells[at], shown.cells[at + 1], cellWidth, layout.cell);
      }
    drawCursor(cellWidth, layout.cell);
  }

  function snapshot() {
    const rows = [];
    const fg = [];
    const bg = [];
    for (let row = 0; row < ROWS; ++row) {
      let text = '';
      let f = '';
      let b = '';
      for (let col = 0; col < shown.columns; ++col) {
        const at = (row * 80 + col) * 2;
        text += unicode ? unicode[shown.cells[at]] : String.fromCharCode(shown.cells[at]);
        f += (shown.cells[at + 1] & 15).toString(16);
        b += ((shown.cells[at + 1] >> 4) & 7).toString(16);
      }
      rows.push(text);
      fg.push(f);
      bg.push(b);
    }
    return { columns: shown.columns, rows, fg, bg, cursor: { ...shown.cursor } };
  }

  // The screen cell (column 1..40, row 1..25) under a point of the page, or
  // null off the screen.
  function cellAt(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const column = Math.floor((clientX - box.left) / box.width * 40) + 1;
    const row = Math.floor((clientY - box.top) / box.height * ROWS) + 1;
    return column >= 1 && column <= 40 && row >= 1 && row <= ROWS ? { column, row } : null;
  }

  function hasText() {
    for (let i = 0; i < shown.cells.length; i += 2) if (shown.cells[i] !== 32 && shown.cells[i] !== 0) return true;
    return false;
  }

  fitCanvas();
  repaintShown();
  return {
    // After a resize or a turn of the device: drawn again at once, not at
    // the program's next present, which may wait for a key.
    fit() { if (fitCanvas()) repaintShown(); },
    present,
    snapshot,
    cellAt,
    hasText,
    setCharacters(table) { unicode = table; },
    setGlyphs(blocks, frameArms) { bitmaps = blocks; frames = frameArms; },
    setPalette(colours) { palette = colours; },
  };
}
