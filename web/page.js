// The page around the game: draws the virtual screen on the canvas, turns
// browser keys into the DOS key codes the game reads, plays the speaker's
// tones with Web Audio, offers the maps folder for upload and download, and
// says when the program has ended or failed.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const PROGRAM = params.get('ohjelma') === 'keyecho' ? 'keyecho.js' : 'keppu.js';
  const ROWS = 25;

  // The CGA text palette.
  const PALETTE = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
  ];

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const notice = document.getElementById('notice');

  const shown = {
    columns: 40,
    cells: new Uint8Array(ROWS * 80 * 2),  // character, attribute
    valid: false,
    cursor: { x: 1, y: 1, visible: false },
  };
  let unicode = null;     // CP437 code -> character, from the program's own table
  let fromUnicode = null; // character -> CP437 code
  let state = 'loading';
  let faultText = '';
  const startMs = performance.now();
  const timing = { firstScreenMs: -1, keyToPresentMs: [], keyToFrameMs: [] };

  // ---- Drawing ---------------------------------------------------------

  const layout = { cell: 16, width: 640, height: 400 };

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.parentElement.getBoundingClientRect();
    // Square cells of a whole, even number of pixels, so that the 80-column
    // mode's half cells are whole pixels too.
    let cell = Math.floor(Math.min(box.width * ratio / 40, box.height * ratio / ROWS));
    cell = Math.max(2, cell - (cell % 2));
    layout.cell = cell;
    layout.width = cell * 40;
    layout.height = cell * ROWS;
    canvas.width = layout.width;
    canvas.height = layout.height;
    canvas.style.width = layout.width / ratio + 'px';
    canvas.style.height = layout.height / ratio + 'px';
    fontFor = '';  // a resized canvas has lost its drawing state
    shown.valid = false;
  }

  // Block and shade glyphs as 8 x 8 bit rows, drawn as rectangles so that
  // neighbours join without a seam.
  const BITMAPS = {
    176: [0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88],
    177: [0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa],
    178: [0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd],
    219: [0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff],
    220: [0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff],
    221: [0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0, 0xf0],
    222: [0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f],
    223: [0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0],
    254: [0, 0, 0x3c, 0x3c, 0x3c, 0x3c, 0, 0],
  };

  // Frame glyphs 179..218: the line going up, down, left and right from the
  // middle, 0 none, 1 single, 2 double.
  const FRAMES = [
    '1100', '1110', '1120', '2210', '0210', '0120', '2220', '2200', '0220', '2020',
    '2010', '1020', '0110', '1001', '1011', '0111', '1101', '0011', '1111', '1102',
    '2201', '2002', '0202', '2022', '0222', '2202', '0022', '2222', '1022', '2011',
    '0122', '0211', '2001', '1002', '0102', '0201', '2211', '1122', '1010', '0101',
  ];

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

  function drawFrame(arms, x, y, w, h) {
    const style = { U: +arms[0], D: +arms[1], L: +arms[2], R: +arms[3] };
    const thickX = Math.max(1, Math.round(w / 8));  // width of a vertical line
    const thickY = Math.max(1, Math.round(h / 8));  // height of a horizontal line
    const gapX = Math.max(thickX + 1, Math.round(w / 5));
    const gapY = Math.max(thickY + 1, Math.round(h / 5));
    const cx = x + w / 2;
    const cy = y + h / 2;
    // Where a line of an arm starts, as a distance from the middle in the
    // arm's direction: it meets the lines across it without a gap or an
    // overhang. side: -1 or +1 for the two lines of a double arm, 0 single.
    function start(across, side, gap) {
      const [before, after] = across.map((a) => style[a]);
      const off = (s) => (s === 2 ? gap : 0);
      if (side === 0) {
        if (before && after) return Math.max(off(before), off(after));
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
        const from = cx + dir * (start(['U', 'D'], side, gapX) - thickX / 2);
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
        const from = cy + dir * (start(['L', 'R'], side, gapY) - thickY / 2);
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
    context.fillStyle = PALETTE[(attribute >> 4) & 7];
    context.fillRect(x, y, cellWidth, cellHeight);
    if (character === 0 || character === 32 || character === 255) return;
    context.fillStyle = PALETTE[attribute & 15];
    const bitmap = BITMAPS[character];
    if (bitmap) return drawBitmap(bitmap, x, y, cellWidth, cellHeight);
    if (character >= 179 && character <= 218) return drawFrame(FRAMES[character - 179], x, y, cellWidth, cellHeight);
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
    context.fillStyle = PALETTE[shown.cells[at + 1] & 15];
    const line = Math.max(2, Math.round(cellHeight / 8));
    context.fillRect((c.x - 1) * cellWidth, c.y * cellHeight - 2 * line, cellWidth, line);
  }

  // Copies the program's screen and draws the cells that changed.
  function present(heap, cells, rowStride, columns, cursorX, cursorY, cursorVisible, repaint) {
    if (state !== 'running') return;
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
    if (changed) noteScreenChange();
  }

  function repaintShown() {
    if (!shown.valid) return;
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

  function noteScreenChange() {
    const now = performance.now();
    if (timing.firstScreenMs < 0) {
      for (let i = 0; i < shown.cells.length; i += 2)
        if (shown.cells[i] !== 32 && shown.cells[i] !== 0) { timing.firstScreenMs = now; break; }
    }
    if (keys.lastKeyMs >= 0) {
      const since = keys.lastKeyMs;
      keys.lastKeyMs = -1;
      timing.keyToPresentMs.push(now - since);
      requestAnimationFrame(() => timing.keyToFrameMs.push(performance.now() - since));
      if (timing.keyToPresentMs.length > 1000) timing.keyToPresentMs.shift();
      if (timing.keyToFrameMs.length > 1000) timing.keyToFrameMs.shift();
    }
  }

  // ---- Keys ------------------------------------------------------------

  // A key's DOS scan code alone and with Shift, Ctrl and Alt, as the
  // terminal gives them.
  const SCANS = {
    F1: [59, 84, 94, 104], F2: [60, 85, 95, 105], F3: [61, 86, 96, 106], F4: [62, 87, 97, 107],
    F5: [63, 88, 98, 108], F6: [64, 89, 99, 109], F7: [65, 90, 100, 110], F8: [66, 91, 101, 111],
    F9: [67, 92, 102, 112], F10: [68, 93, 103, 113], F11: [133, 135, 137, 139], F12: [134, 136, 138, 140],
    Home: [71, 71, 119, 151], ArrowUp: [72, 72, 141, 152], PageUp: [73, 73, 132, 153],
    ArrowLeft: [75, 75, 115, 155], ArrowRight: [77, 77, 116, 157], End: [79, 79, 117, 159],
    ArrowDown: [80, 80, 145, 154], PageDown: [81, 81, 118, 161], Insert: [82, 82, 146, 162],
    Delete: [83, 83, 147, 163],
  };
  // Where the system keeps Ctrl with these keys for itself (switching
  // desktops, say), Alt gives the Ctrl form instead.
  const ALT_AS_CTRL = new Set(['ArrowLeft', 'ArrowRight', 'Home', 'End']);

  const keys = { queue: [], lastKeyMs: -1 };

  // The DOS key bytes of a keydown, or null when it is no key of the game.
  function keyBytes(e) {
    const scans = SCANS[e.key];
    if (scans) {
      if (e.ctrlKey) return [0, scans[2]];
      if (e.altKey) return [0, ALT_AS_CTRL.has(e.key) ? scans[2] : scans[3]];
      if (e.shiftKey) return [0, scans[1]];
      return [0, scans[0]];
    }
    switch (e.key) {
      case 'Enter': return [e.ctrlKey || e.altKey ? 10 : 13];
      case 'Backspace': return [8];
      case 'Tab': return e.shiftKey ? [0, 15] : [9];
      case 'Escape': return [27];
    }
    if (e.key.length === 0 || [...e.key].length !== 1) return null;
    // AltGr arrives as Ctrl and Alt together; it types a character.
    const altGr = e.ctrlKey && e.altKey;
    if (e.ctrlKey && !altGr) {
      const c = e.key.toLowerCase();
      return c >= 'a' && c <= 'z' ? [c.charCodeAt(0) - 96] : null;
    }
    if (e.altKey && !altGr) return null;
    const code = fromUnicode ? fromUnicode.get(e.key) : e.key.charCodeAt(0);
    return code === undefined || code === 0 || code > 255 ? null : [code];
  }

  function onKeyDown(e) {
    if (e.metaKey || e.isComposing || e.key === 'Dead' || e.key === 'Unidentified') return;
    if (state !== 'running' && state !== 'loading') return;
    const bytes = keyBytes(e);
    // Every key with a meaning for the game is the game's alone, and so are
    // the browser's own shortcuts with Ctrl or Alt while it has focus.
    if (bytes || e.ctrlKey || e.altKey || /^F\d+$/.test(e.key)) e.preventDefault();
    audio.unlock();
    if (!bytes || state !== 'running') return;
    keys.queue.push(...bytes);
    keys.lastKeyMs = e.timeStamp;  // when the browser took the key in
    wakeNow();
  }

  // ---- Waiting ---------------------------------------------------------

  const waiting = { wakeUp: null, timer: 0, input: false };

  function wait(ms, input, wakeUp) {
    waiting.wakeUp = wakeUp;
    waiting.input = !!input;
    if (keys.queue.length > 0) ms = 0;
    if (ms >= 0) waiting.timer = setTimeout(wakeNow, ms);
  }

  function wakeNow() {
    const wakeUp = waiting.wakeUp;
    if (!wakeUp) return;
    waiting.wakeUp = null;
    clearTimeout(waiting.timer);
    try {
      wakeUp();
    } catch (error) {
      fault(error);
    }
  }

  // ---- Sound -----------------------------------------------------------

  const AMPLITUDE = 6000 / 32767;  // the sound card's moderate volume
  // An idle audio context still runs; it is suspended after this long quiet.
  const SUSPEND_AFTER_MS = 2000;

  const audio = {
    context: null, oscillator: null, gain: null, latencyMs: 20,
    anchor: 0, sounding: false, quietTimer: 0, log: [],

    unlock() {
      if (this.context || !window.AudioContext) return;
      try {
        this.context = new AudioContext();
        this.oscillator = this.context.createOscillator();
        this.oscillator.type = 'square';
        this.gain = this.context.createGain();
        this.gain.gain.value = 0;
        this.oscillator.connect(this.gain).connect(this.context.destination);
        this.oscillator.start();
        this.quietLater();
      } catch (error) {
        this.context = null;
      }
    },

    available() { return !!this.context; },

    // A tone (0: silence) asked for at the program's time atMs; it sounds
    // on the audio clock at that time plus the fixed latency.
    tone(hz, atMs) {
      const c = this.context;
      if (!c) return;
      if (c.state === 'suspended') c.resume();
      if (!this.sounding) {
        // A sound starts from quiet: the program's clock is tied afresh to
        // the audio clock, so that drift between them never adds up.
        this.anchor = c.currentTime - atMs / 1000;
      }
      const at = Math.max(c.currentTime, this.anchor + (atMs + this.latencyMs) / 1000);
      if (hz > 0) {
        this.oscillator.frequency.setValueAtTime(hz, at);
        this.gain.gain.setValueAtTime(AMPLITUDE, at);
      } else {
        this.gain.gain.setValueAtTime(0, at);
      }
      this.sounding = hz > 0;
      this.log.push({ hz: hz, atMs: atMs, audioTime: at, audioNow: c.currentTime, realMs: nowMs() });
      if (this.log.length > 4000) this.log.shift();
      this.quietLater();
    },

    quietLater() {
      clearTimeout(this.quietTimer);
      this.quietTimer = setTimeout(() => {
        if (!this.sounding && this.context && this.context.state === 'running') this.context.suspend();
      }, SUSPEND_AFTER_MS);
    },
  };

  function warningBell() {
    if (audio.available()) return;
    // Nothing can sound before the first key: the screen flashes instead.
    canvas.classList.remove('bell');
    void canvas.offsetWidth;
    canvas.classList.add('bell');
  }

  // ---- Time ------------------------------------------------------------

  function nowMs() { return performance.now() - startMs; }

  function timeOfDay() {
    const seed = params.get('siemen');
    if (seed !== null && /^-?\d+$/.test(seed)) return parseInt(seed, 10) | 0;
    return Math.floor(Date.now() / 1000) | 0;
  }

  // ---- End and fault -----------------------------------------------------

  function showNotice(text, kind) {
    notice.textContent = '';
    const p = document.createElement('p');
    p.textContent = text;
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Aloita alusta';
    again.addEventListener('click', () => location.reload());
    notice.append(p, again);
    notice.className = kind;
    notice.hidden = false;
    again.focus();
  }

  function stop() {
    if (state !== 'running') return;
    state = 'ended';
    showNotice('Peli on lopetettu.', 'ended');
  }

  function fault(error) {
    if (state === 'fault') return;
    state = 'fault';
    faultText = String((error && (error.message || error.reason)) || error);
    showNotice('Pelissä tapahtui virhe, eikä se voi jatkua: ' + faultText, 'fault');
  }

  window.addEventListener('error', (e) => fault(e.error || e.message));
  window.addEventListener('unhandledrejection', (e) => fault(e.reason));

  // ---- Maps folder -------------------------------------------------------

  const mapsPanel = {
    list: document.getElementById('map-list'),
    status: document.getElementById('map-status'),
    upload: document.getElementById('map-upload'),

    refresh() {
      const folder = Module.keppuMaps;
      if (!folder || !folder.ready) return;
      const names = folder.names();
      this.list.textContent = '';
      for (const name of names) {
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = name;
        button.title = 'Lataa ' + name + ' koneelle';
        button.dataset.map = name;
        button.addEventListener('click', () => { this.download(name); button.blur(); });
        item.append(button);
        this.list.append(item);
      }
      if (names.length === 0) this.list.textContent = '(ei karttoja)';
    },

    download(name) {
      const bytes = Module.keppuMaps.read(name);
      if (!bytes) return;
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },

    async take(files) {
      const done = [];
      const refused = [];
      for (const file of files) {
        const name = file.name;
        // The game lists a map only by a name of at most eight characters
        // before ".map".
        if (!/^[^/\\.]{1,8}\.map$/i.test(name)) {
          refused.push(name);
          continue;
        }
        Module.keppuMaps.write(name, new Uint8Array(await file.arrayBuffer()));
        done.push(name);
      }
      let text = done.length ? 'Tuotu: ' + done.join(', ') + '.' : '';
      if (refused.length)
        text += (text ? ' ' : '') + 'Ei tuotu (nimessä enintään 8 merkkiä ja pääte .map): ' + refused.join(', ') + '.';
      this.status.textContent = text;
      Module.keppuMaps.persist();
      this.refresh();
    },
  };

  document.getElementById('map-upload-button').addEventListener('click', (e) => {
    mapsPanel.upload.click();
    e.currentTarget.blur();
  });
  mapsPanel.upload.addEventListener('change', () => {
    const files = [...mapsPanel.upload.files];
    mapsPanel.upload.value = '';
    mapsPanel.take(files);
  });

  // ---- The program -------------------------------------------------------

  function buildCharacterTables() {
    unicode = [];
    fromUnicode = new Map();
    for (let c = 0; c < 256; ++c) {
      const ch = String.fromCodePoint(Module._keppu_unicode(c));
      unicode.push(ch);
      if (c >= 32 && !fromUnicode.has(ch)) fromUnicode.set(ch, c);
    }
  }

  const page = {
    start(latencyMs) {
      audio.latencyMs = latencyMs;
    },
    stop,
    present,
    keyCount: () => keys.queue.length,
    takeKey: () => (keys.queue.length ? keys.queue.shift() : 0),
    wait,
    nowMs,
    timeOfDay,
    tone: (hz, atMs) => audio.tone(hz, atMs),
    warningBell,
  };

  const fontReady = new FontFace('KeppuMono', 'url(keppu-mono.woff2)').load()
    .then((face) => document.fonts.add(face))
    .catch(() => {});  // the browser's monospace stands in

  window.Module = {
    keppuPage: page,
    preRun: [function () {
      addRunDependency('font');
      fontReady.then(() => removeRunDependency('font'));
    }],
    onRuntimeInitialized() {
      buildCharacterTables();
      state = 'running';
      mapsPanel.refresh();
    },
    onMapsChanged() { mapsPanel.refresh(); },
    onAbort: (what) => fault(what),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // What tests and measurements may read; nothing here changes the game.
  window.keppu = {
    state: () => state,
    fault: () => faultText,
    // The program waits for input and no key is waiting for it.
    idle: () => state === 'running' && !!waiting.wakeUp && waiting.input && keys.queue.length === 0,
    // The rows' text and each cell's foreground and background colour
    // (one hex digit per cell).
    screen() {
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
    },
    tones: () => audio.log.slice(),
    audioState: () => (audio.context ? audio.context.state : 'none'),
    timing: () => JSON.parse(JSON.stringify(timing)),
    maps: () => (Module.keppuMaps && Module.keppuMaps.ready ? Module.keppuMaps.names() : []),
  };

  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('resize', () => { fitCanvas(); repaintShown(); });
  fitCanvas();
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);

  const script = document.createElement('script');
  script.src = PROGRAM;
  script.async = true;
  script.onerror = () => fault('Ohjelman lataus epäonnistui (' + PROGRAM + ').');
  document.body.append(script);
})();
