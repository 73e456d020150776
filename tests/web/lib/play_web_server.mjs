// The server ./play-web runs (scripts/serve_site.py), at a free port on
// 127.0.0.1, for tests that must see the site as a player's browser does.
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const script = join(dirname(fileURLToPath(import.meta.url)), '../../../scripts/serve_site.py');

export async function servePlayWeb(root) {
  const server = spawn('python3', [script, root, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '', errors = '';
  server.stdout.on('data', (chunk) => { out += chunk; });
  server.stderr.on('data', (chunk) => { errors += chunk; });
  process.on('exit', () => { if (server.exitCode === null) server.kill('SIGKILL'); });
  const address = /http:\/\/127\.0\.0\.1:\d+\//;
  for (let i = 0; !address.test(out); ++i) {
    if (server.exitCode !== null || i > 3000) throw new Error(`the server did not start: ${out}${errors}`);
    await new Promise((r) => setTimeout(r, 10));
  }
  return { url: address.exec(out)[0], close: () => server.kill('SIGTERM') };
}
