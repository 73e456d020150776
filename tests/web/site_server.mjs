// The server of ./play-web: every path gets an answer with a status, bad
// ones (a NUL, bytes that are no UTF-8) 400, and the terminal shows only
// the address, before and after them, until the server is ended.
//   node site_server.mjs SITE
import { spawn } from 'node:child_process';
import { connect } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { fail } from './lib/session.mjs';

const site = resolve(process.argv[2]);
const script = join(dirname(fileURLToPath(import.meta.url)), '../../scripts/serve_site.py');

const CASES = [
  ['/%00', 400],
  ['/a%00b/', 400],
  ['/index.html%00.js', 400],
  ['/%ff', 400],
  ['/%ed%b0%80', 400],
  ['/', 200],
  ['/index.html', 200],
  ['/?q=%00', 200],
  ['/no-such-file.js', 404],
  ['/%2e%2e/%2e%2e/etc/passwd', 404],
];

// The status of one request written byte for byte, as no client library
// would let it be changed on the way; 0 when the server dropped it.
function status(port, path) {
  return new Promise((done) => {
    const socket = connect(port, '127.0.0.1');
    let reply = '';
    socket.on('connect', () => socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`));
    socket.on('data', (chunk) => { reply += chunk.toString('latin1'); });
    socket.on('error', () => {});
    socket.on('close', () => {
      const match = /^HTTP\/1\.[01] (\d{3}) /.exec(reply);
      done(match ? Number(match[1]) : 0);
    });
  });
}

const server = spawn('python3', [script, site, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
let out = '', errors = '';
server.stdout.on('data', (chunk) => { out += chunk; });
server.stderr.on('data', (chunk) => { errors += chunk; });
const ended = new Promise((done) => server.on('exit', (code, signal) => done({ code, signal })));
process.on('exit', () => { if (server.exitCode === null) server.kill('SIGKILL'); });

// The start prints two lines, each flushed on its own: wait for both.
for (let i = 0; !/127\.0\.0\.1:\d+\/[^]*stops this one\)\n/.test(out); ++i) {
  if (server.exitCode !== null || i > 3000) fail(`the server did not start: ${out}${errors}`);
  await new Promise((r) => setTimeout(r, 10));
}
const port = Number(/127\.0\.0\.1:(\d+)\//.exec(out)[1]);
const started = out;

const wrong = [];
for (const [path, expected] of CASES) {
  const got = await status(port, path);
  if (got !== expected) wrong.push(`${path}: ${got}, not ${expected}`);
}
if (wrong.length) fail('the server answered\n' + wrong.join('\n') + '\n' + errors);

// SIGTERM: a test started in the background may have SIGINT ignored.
server.kill('SIGTERM');
const { code, signal } = await ended;
if (code !== 0 && signal !== 'SIGTERM') fail(`SIGTERM ended the server with ${code ?? signal}: ${errors}`);
if (out !== started || errors !== '')
  fail(`the terminal showed more than the address:\n${out.slice(started.length)}${errors}`);
if (!started.startsWith(`Keppu in the browser: http://127.0.0.1:${port}/\n`)) fail('the server said: ' + started);
console.log(`ok: ${CASES.length} paths answered with their status, nothing on the terminal but the address`);
