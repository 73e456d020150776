// The key bar of touch screens: the keys of the game a finger cannot give
// on the canvas, as buttons beside it, each giving the bytes its key gives;
// a hidden text field whose on-screen keyboard types names; and a short help
// for the bar. Shown on a touch screen, or from the first touch on.

// A question's answers follow the language's words: k and e in Finnish.
const YES_LETTER = pageText('yesWord').charAt(0).toLowerCase();
const NO_LETTER = pageText('noWord').charAt(0).toLowerCase();

// label | the keydown the button stands for | its line in the help
const GAME_KEYS = [
  ['Esc', { key: 'Escape' }, 'keyEsc'], ['Enter', { key: 'Enter' }, 'keyEnter'],
  ['←', { key: 'ArrowLeft' }, 'keyArrows'], ['↑', { key: 'ArrowUp' }, 'keyArrows'],
  ['↓', { key: 'ArrowDown' }, 'keyArrows'], ['→', { key: 'ArrowRight' }, 'keyArrows'],
  ['F1', { key: 'F1' }, 'keyF1'], ['F3', { key: 'F3' }, 'keyF3'], ['F4', { key: 'F4' }, 'keyF4'],
  ['Shift-F1', { key: 'F1', shiftKey: true }, 'keyShiftF1'], ['Del', { key: 'Delete' }, 'keyDel'],
  ['Home', { key: 'Home' }, 'keyHome'], [YES_LETTER, { key: YES_LETTER }, 'keyK'], [NO_LETTER, { key: NO_LETTER }, 'keyE'], ['Tab', { key: 'Tab' }, 'keyTab'],
];
const EDITOR_KEYS = [
  [pageText('spaceKey'), { key: ' ' }, 'keySpace'], ['Ctrl-Enter', { key: 'Enter', ctrlKey: true }, 'keyCtrlEnter'],
  ['1', { key: '1' }, 'keyDigits'], ['2', { key: '2' }, 'keyDigits'], ['3', { key: '3' }, 'keyDigits'], ['4', { key: '4' }, 'keyDigits'],
  ['PgUp', { key: 'PageUp' }, 'keyPages'], ['PgDn', { key: 'PageDown' }, 'keyPages'], ['End', { key: 'End' }, 'keyEnd'],
  ['Ins', { key: 'Insert' }, 'keyIns'], ['Ctrl-Home', { key: 'Home', ctrlKey: true }, 'keyCtrlHome'],
  ['Ctrl-End', { key: 'End', ctrlKey: true }, 'keyCtrlEnd'], ['Ctrl-V', { key: 'v', ctrlKey: true }, 'keyScroll'],
  ['Ctrl-O', { key: 'o', ctrlKey: true }, 'keyScroll'], ['Ctrl-Y', { key: 'y', ctrlKey: true }, 'keyScroll'],
  ['Ctrl-A', { key: 'a', ctrlKey: true }, 'keyScroll'], ['F10', { key: 'F10' }, 'keyF10'],
];

// The keys that go on while held, after a keyboard's usual pause and pace.
const REPEATING = new Set(['ArrowLeft', 'ArrowUp', 'ArrowDown', 'ArrowRight']);
const REPEAT_DELAY_MS = 500;
const REPEAT_MS = 80;

// What the field holds between inputs: a deletion always has something to
// delete, so an on-screen keyboard's Backspace is seen.
const FIELD_REST = '  ';

// press(keydown): gives the game the key's bytes; type(text): its characters;
// backspace(): one Backspace.
function makeTouchKeys(press, type, backspace) {
  const bar = document.getElementById('touch-keys');
  const field = document.getElementById('type-field');
  const help = document.getElementById('keys-help');

  // repeats: held down, the button goes on as a held key does.
  function button(label, act, title, repeats = false) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    if (title) b.title = title;
    let timer = 0;
    const release = () => {
      clearTimeout(timer);
      timer = 0;
    };
    const again = (ms) => { timer = setTimeout(() => { act(); again(REPEAT_MS); }, ms); };
    // A button acts as a key does, when it goes down, and never takes the
    // focus from the field, so the on-screen keyboard stays while bar keys
    // are pressed. A click with no pointer (from the keyboard) acts too.
    b.addEventListener('pointerdown', (e) => {
      if (!e.isPrimary || e.button !== 0) return;
      e.preventDefault();
      release();
      act();
      if (repeats) again(REPEAT_DELAY_MS);
    });
    for (const end of ['pointerup', 'pointercancel', 'pointerleave']) b.addEventListener(end, release);
    b.addEventListener('click', (e) => { if (e.detail === 0) act(); });
    return b;
  }

  function row(id, keys, extra) {
    const r = document.getElementById(id);
    for (const [label, keydown, line] of keys)
      r.append(button(label, () => press({ ctrlKey: false, altKey: false, shiftKey: false, ...keydown }), pageText(line),
                      REPEATING.has(keydown.key)));
    for (const b of extra) r.append(b);
  }

  // ---- The hidden field: what the on-screen keyboard changes in it,
  // however it does (a letter, a word it composes, a deletion), reaches
  // the game as the characters added and the Backspaces taken.
  let seen = FIELD_REST;
  function rest() {
    field.value = FIELD_REST;
    seen = FIELD_REST;
  }
  field.addEventListener('input', (e) => {
    const now = field.value;
    let same = 0;
    while (same < seen.length && same < now.length && seen[same] === now[same]) ++same;
    for (let i = same; i < seen.length; ++i) backspace();
    if (now.length > same) type(now.slice(same));
    seen = now;
    if (!e.isComposing && (now.length < FIELD_REST.length || now.length > 32)) rest();
  });
  field.addEventListener('compositionend', () => setTimeout(() => { if (document.activeElement !== field || field.value.length > 32) rest(); }));
  field.addEventListener('blur', rest);
  rest();

  function openKeyboard() {
    rest();
    field.focus({ preventScroll: true });
  }

  // ---- The help.
  function openHelp() {
    help.textContent = '';
    const close = button(pageText('helpClose'), () => { help.hidden = true; });
    close.className = 'close';
    help.append(close);
    const title = document.createElement('h2');
    title.textContent = pageText('helpTitle');
    const intro = document.createElement('p');
    intro.textContent = pageText('helpIntro');
    help.append(title, intro);
    for (const [heading, keys, extra] of [[pageText('helpGame'), GAME_KEYS, true], [pageText('helpEditor'), EDITOR_KEYS, false]]) {
      const h = document.createElement('h3');
      h.textContent = heading;
      const list = document.createElement('dl');
      const lines = [...new Set(keys.map((k) => k[2]))];
      const labelOf = (line) => keys.filter((k) => k[2] === line).map((k) => k[0]).join(' ');
      const entries = lines.map((line) => [labelOf(line), pageText(line)]);
      if (extra) entries.push([pageText('typeKey'), pageText('typeKeyHelp')], [pageText('helpKey'), pageText('helpKeyHelp')]);
      for (const [label, what] of entries) {
        const dt = document.createElement('dt');
        dt.textContent = label;
        const dd = document.createElement('dd');
        dd.textContent = what;
        list.append(dt, dd);
      }
      help.append(h, list);
    }
    help.hidden = false;
  }

  bar.setAttribute('aria-label', pageText('keyBarLabel'));
  const typing = button(pageText('typeKey'), openKeyboard, pageText('typeKeyHelp'));
  typing.className = 'wide';
  row('keys-game', GAME_KEYS, [typing,
                               button(pageText('helpKey'), openHelp, pageText('helpKeyHelp'))]);
  row('keys-editor', EDITOR_KEYS, []);

  function show() {
    if (!bar.hidden) return;
    bar.hidden = false;
    document.body.classList.add('touch');
  }
  const touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches;
  if (touchScreen) show();
  // After the touch has been read: the tap is on the cell the player saw,
  // not on one the bar has moved there.
  window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') setTimeout(show); }, true);

  let cursorShown = false;
  return {
    // The game's cursor shows while it reads a name: the on-screen keyboard
    // comes with it and goes when it goes.
    cursor(visible) {
      if (visible === cursorShown) return;
      cursorShown = visible;
      if (bar.hidden) return;
      if (visible) openKeyboard();
      else if (document.activeElement === field) field.blur();
    },
    helpOpen: () => !help.hidden,
  };
}
