// The key echo program in the page: each code it reads is one numbered
// entry of its log on the screen.
const LOG_TOP = 5;
const LOG_ROWS = 21;

export async function openKeyEcho(page, server) {
  await page.goto(server.url + '?ohjelma=keyecho');
  await page.waitFor('window.keppu && keppu.idle() && keppu.screen().rows[0].includes("keyecho")', 'the key echo');
  let n = 0;
  return {
    // Waits for the next entry; its text (the code), checked by the caller.
    async next(what) {
      const row = `keppu.screen().rows[${LOG_TOP - 1 + (n % LOG_ROWS)}]`;
      const entry = `${String(n + 1).padStart(4)}: `;
      const got = await page.waitFor(`keppu.idle() && ${row}.startsWith(${JSON.stringify(entry)}) && ${row}`,
                                     `entry ${n + 1}, ${what}`);
      ++n;
      return got.slice(entry.length).trim();
    },
  };
}
