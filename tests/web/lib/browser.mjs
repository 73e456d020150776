// Headless Chromium driven through its DevTools protocol, with a static
// file server for the page: just what the browser tests need.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.woff2': 'font/woff2', '.map': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};

// Serves the files of root on 127.0.0.1 at a free port.
export async function serve(root) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    try {
      if (!file.startsWith(root) || !statSync(file).isFile()) throw new Error('no file');
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// True while a process of the group (a number below zero) is left.
function groupAlive(group) {
  try {
    process.kill(group, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
}

// Kills the processes whose command line names the folder (Chromium's crash
// handlers keep their reports there); returns how many there were.
function killNamed(folder) {
  let count = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      if (!readFileSync(`/proc/${entry}/cmdline`, 'latin1').includes(folder)) continue;
      process.kill(Number(entry), 'SIGKILL');
      ++count;
    } catch {}
  }
  return count;
}

// Talks to Chromium over --remote-debugging-pipe: JSON messages ended by a
// NUL byte, written to its descriptor 3 and read from its descriptor 4. No
// WebSocket client is needed, so any Node.js will do.
export class Browser {
  // The page follows the browser's languages; the tests' browser prefers
  // Finnish, the game's own, unless a test asks for another.
  static async launch({ acceptLanguage = 'fi-FI' } = {}) {
    // One folder of the test's own holds the profile and all that Chromium
    // writes under HOME (its crash reports, dconf's cache) and TMPDIR (the
    // profile's lock socket), so that nothing of it is left elsewhere.
    const root = mkdtempSync(join(tmpdir(), 'keppu-chromium-'));
    const profile = join(root, 'profile'), home = join(root, 'home'), temp = join(root, 'tmp');
    for (const dir of [profile, home, temp]) mkdirSync(dir);
    const env = { ...process.env, HOME: home, TMPDIR: temp,
                  XDG_CONFIG_HOME: join(home, '.config'), XDG_CACHE_HOME: join(home, '.cache') };
    const child = spawn(process.env.CHROMIUM || 'chromium', [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe',
      `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
      '--window-size=1000,760', `--accept-lang=${acceptLanguage}`, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true, env });
    // However the test ends (a failure exits at once), Chromium goes too;
    // once it has ended, its group's number may be another's.
    const killGroup = () => {
      if (child.exitCode === null && child.signalCode === null) {
        try { process.kill(-child.pid, 'SIGKILL'); } catch {}
      }
      killNamed(root);
    };
    process.on('exit', killGroup);
    for (const [signal, code] of [['SIGINT', 130], ['SIGTERM', 143], ['SIGHUP', 129]])
      process.on(signal, () => { killGroup(); process.exit(code); });
    // Writes after Chromium has gone (a test's last words) are no fault.
    child.stdio[3].on('error', () => {});
    let errors = '';
    child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
    const browser = new Browser(child, root);
    child.on('exit', (code) => {
      const pending = [...browser.pending.values()];
      browser.pending.clear();
      if (browser.closing) return;
      for (const { reject } of pending) reject(new Error(`chromium ended (${code}): ${errors}`));
    });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        browser.receive(JSON.parse(buffer.subarray(0, end).toString('utf8')));
        buffer = buffer.subarray(end + 1);
      }
    });
    await browser.send('Target.setDiscoverTargets', { discover: false });
    return browser;
  }

  constructor(child, root) {
    this.child = child;
    this.root = root;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
  }

  receive(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(message.error.message));
      else resolve(message.result);
    } else if (message.method) {
      for (const listener of this.listeners) listener(message);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const promise = new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
    this.child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return promise;
  }

  // A new tab, with the page's console and errors echoed to stderr; in a
  // window of its own with { newWindow: true }, so that it stays visible
  // beside the others and its timers keep their pace.
  async newPage(options = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', ...options });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    this.closing = true;
    // Chromium's own group: its helper processes go with it.
    const ended = new Promise((resolve) => (this.child.exitCode !== null ? resolve() : this.child.on('exit', resolve)));
    try { process.kill(-this.child.pid, 'SIGKILL'); } catch { this.child.kill('SIGKILL'); }
    await ended;
    // The helpers may end a moment after the browser, and one that is
    // ending may still write into the folder: it is removed once the group
    // is empty (until then its number is no one else's) and the crash
    // handlers, in sessions of their own, have gone too.
    const group = -this.child.pid;
    for (let i = 0; i < 500 && (groupAlive(group) || killNamed(this.root) > 0); ++i)
      await new Promise((r) => setTimeout(r, 20));
    try {
      rmSync(this.root, { recursive: true, force: true, maxRetries: 20, retryDelay: 50 });
    } catch (error) {
      console.error(`note: ${this.root} not removed: ${error.message}`);
    }
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.log = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled')
        this.log.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
      if (message.method === 'Runtime.exceptionThrown')
        this.log.push('exception: ' + JSON.stringify(message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text));
      for (const [event, resolve] of this.waiters) if (event === message.method) resolve(message.params);
      this.waiters = this.waiters.filter(([event]) => event !== message.method);
    });
    this.waiters = [];
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  once(event) { return new Promise((resolve) => this.waiters.push([event, resolve])); }

  async goto(url) {
    const loaded = this.once('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.once('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }

  // The value of a JavaScript expression in the page (awaited if a promise).
  async eval(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error('in the page: ' + (result.exceptionDetails.exception?.description ?? result.exceptionDetails.text));
    return result.result.value;
  }

  // Waits until the expression is truthy; fails with what the page showed.
  async waitFor(expression, what, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      // While the page navigates, it may have no context to evaluate in.
      const value = await this.eval(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) {
        const screen = await this.eval('window.keppu ? keppu.screen().rows.join("\\n") : "(no page)"').catch(() => '?');
        throw new Error(`timed out waiting for ${what}; the screen:\n${screen}\nconsole:\n${this.log.join('\n')}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  async screenshot(path) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const { writeFileSync } = await import('node:fs');
    writeFileSync(path, Buffer.from(data, 'base64'));
  }
}
