// A session of keys played in the page and, for the same keys and seed, on
// the headless console, whose screens are compared cell by cell.
import { execFileSync } from 'node:child_process';
import { press } from './keys.mjs';

export function fail(message) {
  console.error('FAIL: ' + message);
  process.exit(1);
}

// The screen keppu_headless shows after the keys (names as keys.mjs knows
// them), run in the folder cwd, each key 10 ms after the previous one was
// read as a typist would give it; in Finnish unless language names another.
export function headlessScreen(binary, seed, keys, cwd, language) {
  const words = ['--seed', String(seed), ...(language ? ['--language', language] : []), '--colours'];
  for (const key of keys) words.push('wait:10', key);
  words.push('wait:10');
  const lines = execFileSync(binary, words, { cwd, encoding: 'utf8' }).split('\n');
  return { rows: lines.slice(0, 25), fg: lines.slice(25, 50), bg: lines.slice(50, 75) };
}

// The cells where two screens differ, as readable lines (none: equal).
export function differences(browser, headless) {
  const out = [];
  for (let y = 0; y < 25; ++y) {
    const a = [...browser.rows[y]];
    const b = [...(headless.rows[y] ?? '')];
    const width = Math.max(a.length, b.length);
    for (let x = 0; x < width; ++x) {
      const fa = browser.fg[y][x], fb = headless.fg[y]?.[x];
      const ba = browser.bg[y][x], bb = headless.bg[y]?.[x];
      if (a[x] !== b[x] || fa !== fb || ba !== bb)
        out.push(`(${x + 1},${y + 1}): page '${a[x]}' ${fa}/${ba}, headless '${b[x]}' ${fb}/${bb}`);
    }
  }
  return out;
}

export const screenText = (screen) => screen.rows.join('\n');

// The page's screens against the headless console's for the same keys and
// seed: same(player, cwd, what) fails, naming what, when the page's screen
// differs from the headless one's run in the folder cwd; stops counts the
// screens found equal.
export function screenComparer(binary, seed, language) {
  const comparer = {
    stops: 0,
    async same(player, cwd, what) {
      const page = await player.screen();
      const head = headlessScreen(binary, seed, player.played, cwd, language);
      const diff = differences(page, head);
      if (diff.length)
        fail(`${what}: the page and the headless console differ in ${diff.length} cells:\n${diff.slice(0, 12).join('\n')}\n` +
             `page:\n${screenText(page)}\nheadless:\n${screenText(head)}`);
      ++comparer.stops;
    },
  };
  return comparer;
}

// Plays keys in the page; after each, waits until the program waits for
// input again and, when given, until the screen shows the text.
export class Player {
  constructor(page) {
    this.page = page;
    this.played = [];
  }

  async idle(text, what) {
    const condition = text === undefined ? 'keppu.idle()'
      : `keppu.idle() && keppu.screen().rows.join("\\n").includes(${JSON.stringify(text)})`;
    await this.page.waitFor(condition, what ?? JSON.stringify(text));
  }

  async key(name, text) {
    await press(this.page, name);
    this.played.push(name);
    await this.idle(text, `${text ?? 'a wait'} after ${name}`);
  }

  async keys(names, text) {
    for (let i = 0; i < names.length; ++i) await this.key(names[i], i === names.length - 1 ? text : undefined);
  }

  screen() { return this.page.eval('keppu.screen()'); }
}

export const START = ['Keppu - The Game', 'Versio 1.0', 'Tehty pitkinä talvi-iltoina', 'Onnea valloitusretkille!'];
export const MENU_BAR = 'Toiminta       Asetukset       Apua';

// From the first start message to the menu bar.
export async function startMessages(player) {
  await player.idle(START[0]);
  for (let i = 1; i < START.length; ++i) await player.key('Space', ' ' + START[i] + ' ');
  await player.key('Space', MENU_BAR);
}
