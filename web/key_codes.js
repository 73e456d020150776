// Browser keys as the DOS key codes the game reads: the same codes the
// terminal gives for the same keys, an extended key as 0 and its scan code.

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

// The DOS key bytes of a keydown, or null when it is no key of the game.
// fromUnicode gives a character's CP437 code.
function keyBytes(e, fromUnicode) {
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
