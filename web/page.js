// The page around the game: it starts the program, hands it the keys,
// wakes it from its waits, draws what it presents, plays its tones, and says
// when it has ended or failed. web/build.sh puts the files of the page's
// script together in one: screen_canvas.js, key_codes.js, speaker.js,
// maps_panel.js and this one last.

const params = new URLSearchParams(location.search);
const PROGRAM = params.get('ohjelma') === 'keyecho' ? 'keyecho.js' : 'keppu.js';

const canvas = document.getElementById('screen');
const screen = makeScreenCanvas(canvas);
const speaker = makeSpeaker();
const mapsPanel = makeMapsPanel();
const notice = document.getElementById('notice');

let state = 'loading';
let faultText = '';
let fromUnicode = null;  // character -> CP437 code
const startMs = performance.now();
const timing = { firstScreenMs: -1, keyToPresentMs: [], keyToFrameMs: [] };

// ---- Keys and waits ------------------------------------------------------

const keys = { queue: [], lastKeyMs: -1 };
const waiting = { wakeUp: null, timer: 0, input: false };

function onKeyDown(e) {
  if (e.metaKey || e.isComposing || e.key === 'Dead' || e.key === 'Unidentified') return;
  if (state !== 'running' && state !== 'loading') return;
  const bytes = keyBytes(e, fromUnicode);
  // Every key with a meaning for the game is the game's alone, and so are
  // the browser's own shortcuts with Ctrl or Alt while it has focus.
  if (bytes || e.ctrlKey || e.altKey || /^F\d+$/.test(e.key)) e.preventDefault();
  speaker.unlock();
  if (!bytes || state !== 'running') return;
  keys.queue.push(...bytes);
  keys.lastKeyMs = e.timeStamp;  // when the browser took the key in
  wakeNow();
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
  if (!wakeUp) return;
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
  tone: (hz, atMs) => speaker.tone(hz, atMs),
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
  onMapsUnavailable() {
    mapsPanel.say('Selain ei tallenna karttoja: ne katoavat, kun sivu suljetaan.');
  },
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
  maps: () => (Module.keppuMaps && Module.keppuMaps.ready ? Module.keppuMaps.names() : []),
};

window.addEventListener('keydown', onKeyDown, true);
window.addEventListener('resize', () => screen.fit());

const script = document.createElement('script');
script.src = PROGRAM;
script.async = true;
script.onerror = () => fault('Ohjelman lataus epäonnistui (' + PROGRAM + ').');
document.body.append(script);
