// The frame of one browser test: the site served, Chromium started, the
// test run with both, and then the browser, the server and the test's
// folders gone. A fault thrown by the test fails it with its stack.
import { rmSync } from 'node:fs';
import { Browser, serve } from './browser.mjs';
import { fail } from './session.mjs';

// start: the server of the site (the tests' own by default); launchOptions:
// the browser's (its preferred language).
export async function runPageTest(site, folders, test, start = serve, launchOptions = {}) {
  const server = await start(site);
  const browser = await Browser.launch(launchOptions);
  try {
    await test(browser, server);
  } catch (error) {
    fail(error.stack || String(error));
  } finally {
    await browser.close();
    server.close();
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  }
}
