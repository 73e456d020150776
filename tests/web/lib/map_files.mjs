// Map files made by the headless game, for uploads into the page.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

// The map the headless game draws for the seed, saved as logo1.map in the
// new folder dir; its path.
export function savedMap(headless, dir, seed) {
  mkdirSync(dir);
  const keys = ['Space', 'Space', 'Space', 'Space', 'Enter', 'Down', 'Down', 'Down', 'Down', 'Enter', 'l', 'o', 'g', 'o', '1', 'Enter'];
  const words = ['--seed', String(seed)];
  for (const key of keys) words.push('wait:10', key);
  execFileSync(headless, words, { cwd: dir });
  return join(dir, 'logo1.map');
}
