// Browser keys as the DOS key codes the game reads: the same codes the
// terminal gives for the same keys, an extended key as 0 and its scan code.
// Which code a key has, alone and with Shift, Ctrl or Alt, the program says
// (its table of PC keys); the page only turns a keydown into a name.

// Where the system keeps Ctrl with these keys for itself (switching
// desktops, say), Alt gives the Ctrl form instead.
const ALT_AS_CTRL = new Set(['ArrowLeft', 'ArrowRight', 'Home', 'End', 'Enter']);

// The program's key table: name -> [alone, Shift, Ctrl, Alt], and the bit
// that marks an extended key's code.
function readKeyTable(module) {
  const names = new Map();
  for (let i = 0; i < module._keppu_pc_key_count(); ++i) {
    let name = '';
    for (let at = module._keppu_pc_key_name(i); module.HEAPU8[at]; ++at) name += String.fromCharCode(module.HEAPU8[at]);
    names.set(name, [0, 1, 2, 3].map((modifier) => module._keppu_pc_key_code(i, modifier)));
  }
  return { names, extended: module._keppu_extended_key() };
}

function codeBytes(code, table) {
  return code & table.extended ? [0, code & 0xff] : [code];
}

// The DOS key bytes of a keydown, or null when it is no key of the game.
// fromUnicode gives a character's CP437 code.
function keyBytes(e, table, fromUnicode) {
  const codes = table && table.names.get(e.key);
  if (codes) {
    if (e.ctrlKey) return codeBytes(codes[2], table);
    if (e.altKey) return codeBytes(codes[ALT_AS_CTRL.has(e.key) ? 2 : 3], table);
    if (e.shiftKey) return codeBytes(codes[1], table);
    return codeBytes(codes[0], table);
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
