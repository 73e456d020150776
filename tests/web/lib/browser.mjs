// Headless Chromium driven through its DevTools protocol, with a static
// file server for the page: just what the browser tests need.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.woff2': 'font/woff2', '.map': 'application/octet-stream',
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

// Talks to Chromium over --remote-debugging-pipe: JSON messages ended by a
// NUL byte, written to its descriptor 3 and read from its descriptor 4. No
// WebSocket client is needed, so any Node.js will do.
export class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), 'keppu-chromium-'));
    const child = spawn(process.env.CHROMIUM || 'chromium', [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe',
      `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
      '--window-size=1000,760', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    // However the test ends (a failure exits at once), Chromium goes too.
    const killGroup = () => { try { process.kill(-child.pid, 'SIGKILL'); } catch {} };
    process.on('exit', killGroup);
    for (const [signal, code] of [['SIGINT', 130], ['SIGTERM', 143], ['SIGHUP', 129]])
      process.on(signal, () => { killGroup(); process.exit(code); });
    // Writes after Chromium has gone (a test's last words) are no fault.
    child.stdio[3].on('error', () => {});
    let errors = '';
    child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
    const browser = new Browser(child, profile);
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

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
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

  // A new tab, with the page's console and errors echoed to stderr.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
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
    // A helper may still be writing into the profile for a moment.
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 50 });
    } catch (error) {
      console.error(`note: ${this.profile} not removed: ${error.message}`);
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
