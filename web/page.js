// The page around the game: it starts the program, hands it the keys,
// wakes it from its waits, draws what it presents, plays its tones, and says
// when it has ended or failed. web/build.sh puts the files of the page's
// script together in one: the catalogues, page_language.js,
// screen_canvas.js, key_codes.js, speaker.js, maps_panel.js, page_texts.js,
// offline.js, touch_keys.js, room.js and this one last. In a game room
// (a room's link opened, or one created here) the page draws and plays
// the room's game instead of its own.

const params = new URLSearchParams(location.search);
const PROGRAM = params.get('ohjelma') === 'keyecho' ? 'keyecho.js' : 'keppu.js';

const canvas = document.getElementById('screen');
const screen = makeScreenCanvas(canvas);
const speaker = makeSpeaker();
const mapsPanel = makeMapsPanel();
const notice = document.getElementById('notice');
const touchKeys = makeTouchKeys(pressKey, typeText, () => pressKey({ key: 'Backspace' }));
const room = makeRoom(drawRoom, (hz, atMs) => speaker.tone(hz, atMs), warningBell);
const roomToken = roomTokenOfLink(location.hash);

let state = roomToken ? 'room' : 'loading';
let faultText = '';
let fromUnicode = null;  // character -> CP437 code
let keyTable = null;     // the program's PC keys (key_codes.js)
const pointer = { click: 0, wheelUp: 0, wheelDown: 0 };  // the program's scan codes
const startMs = performance.now();
const timing = { firstScreenMs: -1, keyToPresentMs: [], keyToFrameMs: [] };

// ---- Keys and waits ------------------------------------------------------

const keys = { queue: [], lastKeyMs: -1, any: false };
const waiting = { wakeUp: null, timer: 0, input: false, deferred: false };

function onKeyDown(e) {
  if (e.metaKey || e.isComposing || e.key === 'Dead' || e.key === 'Unidentified') return;
  if (state !== 'running' && state !== 'loading' && state !== 'room') return;
  const bytes = keyBytes(e, keyTable, fromUnicode);
  // Every key with a meaning for the game is the game's alone, and so are
  // the browser's own shortcuts with Ctrl or Alt while it has focus.
  if (bytes || e.ctrlKey || e.altKey || /^F\d+$/.test(e.key)) e.preventDefault();
  if (bytes) giveBytes(bytes, e.timeStamp);  // when the browser took the key in
  else speaker.unlock();
}

// Bytes for the program's key queue, as a key gives them; the first input
// also lets the page sound.
function giveBytes(bytes, timeStamp) {
  speaker.unlock();
  if (state === 'room') return room.key(bytes);
  if (state !== 'running') return;
  keys.any = true;
  keys.queue.push(...bytes);
  keys.lastKeyMs = timeStamp;
  wakeNow();
}

// A click or a tap on the screen: the pointer event of its cell, in the
// four bytes of a key (0, the pointer's scan code, column, row).
function onPointerDown(e) {
  if (!e.isPrimary || e.button !== 0) return;
  const cell = screen.cellAt(e.clientX, e.clientY);
  e.preventDefault();
  if (cell) giveBytes([0, pointer.click, cell.column, cell.row], e.timeStamp);
}

// The wheel: a notch is one event (a touchpad's small steps add up to one,
// a big step of a fast turn stays one, as a key would).
const WHEEL_NOTCH_PX = 50;
let wheelTravel = 0;
function onWheel(e) {
  e.preventDefault();
  const px = e.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? e.deltaY : e.deltaY * WHEEL_NOTCH_PX;
  wheelTravel = Math.sign(wheelTravel) === Math.sign(px) ? wheelTravel + px : px;
  if (Math.abs(wheelTravel) < WHEEL_NOTCH_PX) return;
  const up = wheelTravel < 0;
  wheelTravel = 0;
  const cell = screen.cellAt(e.clientX, e.clientY);
  if (cell) giveBytes([0, up ? pointer.wheelUp : pointer.wheelDown, cell.column, cell.row], e.timeStamp);
}

// A key of the touch screens' key bar, as the keydown it stands for.
function pressKey(keydown) {
  const bytes = keyBytes(keydown, keyTable, fromUnicode);
  if (bytes) giveBytes(bytes, performance.now());
}

// Characters from the on-screen keyboard: each as its key would give it.
function typeText(text) {
  for (const ch of text) {
    const code = fromUnicode && fromUnicode.get(ch);
    if (code !== undefined && code >= 32 && code <= 255) giveBytes([code], performance.now());
  }
}

// The program sleeps until a key comes or ms have passed (never, for a
// negative ms). input: it waits for input, not only for time to pass.
function wait(ms, input, wakeUp) {
  waiting.wakeUp = wakeUp;
  waiting.input = !!input;
  if (keys.queue.length > 0) ms = 0;
  if (ms >= 0) waiting.timer = setTimeout(wakeNow, ms);
}

function wakeNow() {
  const wakeUp = waiting.wakeUp;
  // The page's own game sleeps on while a room is played.
  if (!wakeUp || state === 'room') return;
  // A map another tab has just stored is in the folder before the game
  // goes on: what it lists or asks about is what is stored.
  // One call back per wait: a second would wake the wait after it.
  const maps = Module.keppuMaps;
  if (maps && !maps.settled()) {
    if (!waiting.deferred) {
      waiting.deferred = true;
      maps.whenSettled(() => {
        waiting.deferred = false;
        wakeNow();
      });
    }
    return;
  }
  waiting.wakeUp = null;
  clearTimeout(waiting.timer);
  try {
    wakeUp();
  } catch (error) {
    fault(error);
  }
}

// ---- Screen ---------------------------------------------------------------

function present(heap, cells, rowStride, columns, cursorX, cursorY, cursorVisible, repaint) {
  if (state !== 'running') return;
  touchKeys.cursor(!!cursorVisible);
  if (!screen.present(heap, cells, rowStride, columns, cursorX, cursorY, cursorVisible, repaint)) return;
  const now = performance.now();
  if (timing.firstScreenMs < 0 && screen.hasText()) timing.firstScreenMs = now;
  if (keys.lastKeyMs >= 0) {
    const since = keys.lastKeyMs;
    keys.lastKeyMs = -1;
    timing.keyToPresentMs.push(now - since);
    requestAnimationFrame(() => timing.keyToFrameMs.push(performance.now() - since));
    if (timing.keyToPresentMs.length > 1000) timing.keyToPresentMs.shift();
    if (timing.keyToFrameMs.length > 1000) timing.keyToFrameMs.shift();
  }
}

// The room's screen, on the same canvas as the page's own game's.
function drawRoom(s) {
  touchKeys.cursor(s.cursor.visible);
  screen.present(s.cells, 0, 80, s.columns, s.cursor.x, s.cursor.y, s.cursor.visible, false);
}

// A new room with the game's current start map, this page its host.
function createRoom() {
  if (state !== 'running' || !Module.keppuMaps) return;
  const map = Module.keppuMaps.read('logo1.map');
  state = 'room';
  createButton.hidden = true;
  room.open(map);
}

function warningBell() {
  if (speaker.available()) return;
  // Nothing can sound before the first key: the screen flashes instead.
  canvas.classList.remove('bell');
  void canvas.offsetWidth;
  canvas.classList.add('bell');
}

// ---- Time -----------------------------------------------------------------

function nowMs() { return performance.now() - startMs; }

function timeOfDay() {
  const seed = params.get('siemen');
  if (seed !== null && /^-?\d+$/.test(seed)) return parseInt(seed, 10) | 0;
  return Math.floor(Date.now() / 1000) | 0;
}

// ---- End and fault --------------------------------------------------------

function showNotice(text, kind) {
  notice.textContent = '';
  const p = document.createElement('p');
  p.textContent = text;
  const again = document.createElement('button');
  again.type = 'button';
  again.textContent = pageText('startAgain');
  again.addEventListener('click', () => location.reload());
  notice.append(p, again);
  notice.className = kind;
  notice.hidden = false;
  again.focus();
}

function stop() {
  if (state !== 'running') return;
  state = 'ended';
  showNotice(pageText('gameEnded'), 'ended');
}

function fault(error) {
  if (state === 'fault') return;
  state = 'fault';
  faultText = String((error && (error.message || error.reason)) || error);
  showNotice(pageText('gameFault', { error: faultText }), 'fault');
}

window.addEventListener('error', (e) => fault(e.error || e.message));
window.addEventListener('unhandledrejection', (e) => fault(e.reason));

// ---- The program ----------------------------------------------------------

function buildCharacterTables() {
  const unicode = [];
  fromUnicode = new Map();
  for (let c = 0; c < 256; ++c) {
    const ch = String.fromCodePoint(Module._keppu_unicode(c));
    unicode.push(ch);
    if (c >= 32 && !fromUnicode.has(ch)) fromUnicode.set(ch, c);
  }
  screen.setCharacters(unicode);
}

// The program's own tables of the text mode: keys, pointer events, glyphs,
// colours.
function readTextMode() {
  keyTable = readKeyTable(Module);
  pointer.click = Module._keppu_pointer_scan(0);
  pointer.wheelUp = Module._keppu_pointer_scan(1);
  pointer.wheelDown = Module._keppu_pointer_scan(2);
  const bitmaps = {};
  const frames = {};
  for (let c = 0; c < 256; ++c) {
    if (Module._keppu_block_glyph_row(c, 0) >= 0)
      bitmaps[c] = [0, 1, 2, 3, 4, 5, 6, 7].map((r) => Module._keppu_block_glyph_row(c, r));
    const arms = Module._keppu_frame_arms(c);
    if (arms >= 0) frames[c] = { U: (arms >> 6) & 3, D: (arms >> 4) & 3, L: (arms >> 2) & 3, R: arms & 3 };
  }
  screen.setGlyphs(bitmaps, frames);
  const colours = [];
  for (let i = 0; i < 16; ++i) colours.push('#' + Module._keppu_palette_rgb(i).toString(16).padStart(6, '0'));
  screen.setPalette(colours);
}

// What the browser backend (host.js) calls.
const page = {
  start(latencyMs) { speaker.latencyMs = latencyMs; },
  stop,
  present,
  keyCount: () => keys.queue.length,
  takeKey: () => (keys.queue.length ? keys.queue.shift() : 0),
  wait,
  nowMs,
  timeOfDay,
  tone: (hz, atMs) => { if (state === 'running') speaker.tone(hz, atMs); },
  warningBell,
};

const fontReady = new FontFace('KeppuMono', 'url(keppu-mono.woff2)').load()
  .then((face) => document.fonts.add(face))
  .catch(() => {});  // the browser's monospace stands in

translatePage();

window.Module = {
  keppuPage: page,
  // A room's page needs the program's tables, not its game.
  noInitialRun: !!roomToken,
  arguments: PROGRAM === 'keppu.js' ? ['--language', pageLanguage] : [],
  preRun: [function () {
    addRunDependency('font');
    fontReady.then(() => removeRunDependency('font'));
  }],
  onRuntimeInitialized() {
    buildCharacterTables();
    readTextMode();
    if (roomToken) {
      createButton.hidden = true;
      room.join(roomToken);
    } else {
      state = 'running';
    }
    mapsPanel.refresh();
  },
  onMapsChanged() { mapsPanel.refresh(); },
  onMapsUnavailable() { mapsPanel.say(pageText('mapUnavailable')); },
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
  // The rows' text and each cell's foreground and background colour (one
  // hex digit per cell).
  screen: () => screen.snapshot(),
  tones: () => speaker.log.slice(),
  audioState: () => speaker.state(),
  timing: () => JSON.parse(JSON.stringify(timing)),
  room: () => room.snapshot(),
  maps: () => (Module.keppuMaps && Module.keppuMaps.ready ? Module.keppuMaps.names() : []),
};

window.addEventListener('keydown', onKeyDown, true);
const createButton = document.getElementById('room-create');
createButton.addEventListener('click', createRoom);
canvas.addEventListener('pointerdown', onPointerDown);
canvas.addEventListener('wheel', onWheel, { passive: false });
// The screen's box changes with the window, a turn of the device and the
// key bar shown or hidden; the device's pixel ratio with the zoom.
new ResizeObserver(() => screen.fit()).observe(canvas.parentElement);
window.addEventListener('resize', () => screen.fit());

makeOffline(document.getElementById('update'), () => keys.any);

const script = document.createElement('script');
script.src = PROGRAM;
script.async = true;
script.onerror = () => fault(pageText('programNotLoaded', { program: PROGRAM }));
document.body.append(script);
