// Keys typed into the page as the browser's input would give them:
// "F1", "Shift-F1", "Ctrl-Left", "Enter", "Esc", "Space" or one character.
const NAMED = {
  Enter: ['Enter', 'Enter', 13, '\r'], Esc: ['Escape', 'Escape', 27], Tab: ['Tab', 'Tab', 9],
  Backspace: ['Backspace', 'Backspace', 8], Space: [' ', 'Space', 32, ' '],
  Up: ['ArrowUp', 'ArrowUp', 38], Down: ['ArrowDown', 'ArrowDown', 40],
  Left: ['ArrowLeft', 'ArrowLeft', 37], Right: ['ArrowRight', 'ArrowRight', 39],
  Home: ['Home', 'Home', 36], End: ['End', 'End', 35], PgUp: ['PageUp', 'PageUp', 33],
  PgDn: ['PageDown', 'PageDown', 34], Ins: ['Insert', 'Insert', 45], Del: ['Delete', 'Delete', 46],
};
for (let n = 1; n <= 12; ++n) NAMED['F' + n] = ['F' + n, 'F' + n, 111 + n];

const MODIFIERS = { Alt: 1, Ctrl: 2, Meta: 4, Shift: 8 };

// The DevTools key events (down, up) of one key name.
export function keyEvents(name) {
  let modifiers = 0;
  let rest = name;
  for (;;) {
    const m = /^(Alt|Ctrl|Shift|Meta)-(.+)$/.exec(rest);
    if (!m) break;
    modifiers |= MODIFIERS[m[1]];
    rest = m[2];
  }
  let key, code, vk, text;
  if (NAMED[rest]) {
    [key, code, vk, text] = NAMED[rest];
  } else if ([...rest].length === 1) {
    key = (modifiers & MODIFIERS.Shift) && /[a-zåäö]/.test(rest) ? rest.toUpperCase() : rest;
    const upper = rest.toUpperCase();
    vk = /[A-Z0-9]/.test(upper) ? upper.charCodeAt(0) : 0;
    code = /[A-Z]/.test(upper) ? 'Key' + upper : /[0-9]/.test(rest) ? 'Digit' + rest : '';
    text = modifiers & (MODIFIERS.Ctrl | MODIFIERS.Alt) ? undefined : key;
  } else {
    throw new Error('no such key: ' + name);
  }
  if (modifiers & (MODIFIERS.Ctrl | MODIFIERS.Alt)) text = rest === 'Enter' ? undefined : text && undefined;
  const base = { key, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk, modifiers };
  const down = text !== undefined ? { type: 'keyDown', text, unmodifiedText: text, ...base } : { type: 'rawKeyDown', ...base };
  return [down, { type: 'keyUp', ...base }];
}

export async function press(page, name) {
  for (const event of keyEvents(name)) await page.send('Input.dispatchKeyEvent', event);
}

// Types each character of text as one key.
export async function type(page, text) {
  for (const ch of text) await press(page, ch === ' ' ? 'Space' : ch);
}
