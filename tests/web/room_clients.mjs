// One game room played by four clients at once: two pages (the host, who
// created the room with the start map of its maps folder, and one who
// joined by the link), keppu --join in a tmux pane and a scripted
// participant. Each player's keys are heard only on their own turn (the
// host's in the menus), every client shows the same screen cell by cell at
// every stop, and that screen is keppu_headless's after the keys that were
// heard, from the same map and time. The page that joined is closed and
// opened again by the link, and gets its seat back; then the network drops
// every connection of the pages and the terminal at once, and each comes
// back to its seat by itself; the seat list offers the human players'
// slots alone, the host moves the watching scripted participant to one of
// them, and downloads the room's start map.
//   node room_clients.mjs SITE KEPPU_HEADLESS  (keppu and room_script beside it)
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { press } from './lib/keys.mjs';
import { runPageTest } from './lib/page_test.mjs';
import { roomServerStarter } from './lib/room_server.mjs';
import { tcpProxy } from './lib/tcp_proxy.mjs';
import { differences, fail } from './lib/session.mjs';

const site = resolve(process.argv[2]);
const headless = resolve(process.argv[3]);
const keppu = join(dirname(headless), 'keppu');
const roomScript = join(dirname(headless), 'room_script');
const TIME = 1000000000;  // every room's time of day and the headless run's seed
const work = mkdtempSync(join(tmpdir(), 'keppu-room-clients-'));

// Two human players on a strip of rows 10-12: Alfa (slot 1) on columns
// 10-14, Beeta (slot 2) on 15-19.
function duelMap() {
  const bytes = [...Buffer.from('2 1 1 6 1 \r\n" Alfa " 0 4 12 0 10 11 1 0 " Beeta " 0 1 9 0 19 11 0 1 \r\n', 'latin1')];
  const owner = (x, y) => (y < 10 || y > 12 || x < 10 || x > 19 ? 0 : x <= 14 ? 1 : 2);
  for (let y = 4; y <= 24; ++y)
    for (let x = 1; x <= 39; x += 2) {
      let v = owner(x, y) * 16 + owner(x + 1, y);
      if (v === 0) v = 8;  // the stored forms of what would read as water and a blank
      if (v === 32) v = 136;
      bytes.push(v);
    }
  return Buffer.from([...bytes, 13, 10]);
}
const mapFolder = join(work, 'maps');
execFileSync('mkdir', ['-p', mapFolder]);
writeFileSync(join(mapFolder, 'logo1.map'), duelMap());

// The headless console's screen after the keys.
function expected(keys) {
  const words = ['--seed', String(TIME), '--colours'];
  for (const key of keys) words.push('wait:10', key);
  words.push('wait:10');
  const lines = execFileSync(headless, words, { cwd: mapFolder, encoding: 'utf8' }).split('\n');
  return { rows: lines.slice(0, 25), fg: lines.slice(25, 50), bg: lines.slice(50, 75) };
}

// The scripted participant: one command a line, its answers read back.
function startScript() {
  const child = spawn(roomScript, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  const waiting = [];
  child.stdout.on('data', (chunk) => {
    out += chunk;
    while (waiting.length) {
      const [test, resolve] = waiting[0];
      const got = test(out);
      if (got === undefined) break;
      waiting.shift();
      resolve(got);
    }
  });
  process.on('exit', () => child.kill('SIGKILL'));
  const ask = (line, ending) => new Promise((resolve) => {
    const at = out.length;
    waiting.push([(text) => {
      const end = text.indexOf(ending, at);
      return end < 0 ? undefined : text.slice(at, end);
    }, resolve]);
    child.stdin.write(line + '\n');
  });
  return {
    ask: (line) => ask(line, '\n'),
    async screen() {
      const lines = (await ask('screen', '\n.\n')).split('\n');
      return { rows: lines.slice(0, 25), fg: lines.slice(25, 50), bg: lines.slice(50, 75) };
    },
    end() { child.stdin.end(); },
  };
}

// keppu --join in a private tmux server's pane of the game's 40 columns
// (one terminal column a cell) and a row for the room's state.
const TMUX = ['-L', 'keppu-room-' + process.pid, '-f', '/dev/null'];
const tmux = (...words) => execFileSync('tmux', [...TMUX, ...words], { encoding: 'utf8' });
process.on('exit', () => { try { tmux('kill-server'); } catch {} });
const terminalRows = () => tmux('capture-pane', '-p', '-t', 'room').split('\n').slice(0, 25).map((r) => r.padEnd(40).slice(0, 40));
const TMUX_KEYS = { Space: 'Space', Enter: 'Enter', Right: 'Right', Left: 'Left', Esc: 'Escape', 'Shift-F1': 'S-F1' };

await runPageTest(site, [work], async (browser, server) => {
  // The guest page and the terminal reach the server through a relay that
  // can drop their connections; the host (whose leaving would pass the
  // host's role on) and the scripted participant go straight to it.
  const network = await tcpProxy(server.port);
  const host = await browser.newPage({ newWindow: true });
  await host.goto(server.url);
  await host.waitFor('keppu.state() === "running"', 'the host page\'s game');
  // The host's start map into its maps folder, as a player uploads one.
  const root = (await host.send('DOM.getDocument')).root;
  const input = await host.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#map-upload' });
  await host.send('DOM.setFileInputFiles', { nodeId: input.nodeId, files: [join(mapFolder, 'logo1.map')] });
  await host.waitFor('keppu.maps().includes("logo1.map")', 'the start map in the host\'s folder');
  await host.eval('document.getElementById("room-create").click()');
  await host.waitFor('keppu.room().state === "connected" && keppu.room().link !== ""', 'the room opened');
  const link = await host.eval('keppu.room().link');
  if (!link.startsWith(server.url + '#') || !/#[0-9a-f]{32}$/.test(link)) fail('the room\'s link is ' + link);
  const token = link.slice(-32);
  const relayedLink = network.url + '#' + token;

  const openGuest = async () => {
    const page = await browser.newPage({ newWindow: true });
    await page.goto(relayedLink);
    await page.waitFor('keppu.room().state === "connected"', 'a page joined by the link');
    // The seat list comes after the connection: a seat is read only from it.
    await page.waitFor('(() => { const r = keppu.room(); return r.seats.some((s) => s.id === r.id); })()', 'the page in the seat list');
    return page;
  };
  let guest = await openGuest();
  const script = startScript();
  if ((await script.ask('connect ' + server.port)) !== 'ok' || (await script.ask('join ' + token)) !== 'ok')
    fail('the scripted participant did not join');
  tmux('new-session', '-d', '-s', 'room', '-x', '40', '-y', '26', `${keppu} --join '${relayedLink}'`);

  const seatOf = async (page) => page.eval('(() => { const r = keppu.room(); return r.seats.find((s) => s.id === r.id).seat; })()');
  if ((await seatOf(host)) !== 1 || (await seatOf(guest)) !== 2) fail('the pages sit in seats ' + (await seatOf(host)) + ' and ' + (await seatOf(guest)));

  // Every client's screen against the headless one, until all agree.
  async function allShow(want, what) {
    const clients = { host: () => host.eval('keppu.screen()'), guest: () => guest.eval('keppu.screen()'), script: () => script.screen() };
    for (let i = 0; ; ++i) {
      const wrong = [];
      for (const [name, read] of Object.entries(clients)) {
        const d = differences(await read(), want);
        if (d.length) wrong.push(`${name}: ${d.slice(0, 4).join('; ')}`);
      }
      const rows = terminalRows();
      const t = rows.map((r, y) => (r === want.rows[y] ? '' : `row ${y + 1}: '${r}'`)).filter(Boolean);
      if (t.length) wrong.push('terminal: ' + t.slice(0, 3).join('; '));
      if (!wrong.length) return;
      if (i > 400) fail(`${what}: ${wrong.join('\n')}\nexpected:\n${want.rows.join('\n')}`);
      await new Promise((r) => setTimeout(r, 25));
    }
  }

  const typist = {
    host: (k) => press(host, k), guest: (k) => press(guest, k),
    terminal: (k) => tmux('send-keys', '-t', 'room', TMUX_KEYS[k]),
    script: (k) => script.ask('key ' + ({ Space: '32', Enter: '13', Right: '0 77', Left: '0 75', Esc: '27', 'Shift-F1': '0 84' })[k]),
  };
  // who | key | heard: the host leads the menus, Alfa (the host) moves,
  // passes, Beeta (the guest) moves; the others' keys are not heard.
  const STEPS = [
    ['guest', 'Space', false], ['host', 'Space', true], ['host', 'Space', true], ['terminal', 'Space', false],
    ['host', 'Space', true], ['host', 'Space', true], ['host', 'Enter', true], ['guest', 'Enter', false],
    ['host', 'Enter', true], ['host', 'Right', true], ['guest', 'Left', false], ['script', 'Right', false],
    ['host', 'Right', true], ['host', 'Shift-F1', true], ['host', 'Right', false], ['guest', 'Left', true],
    ['terminal', 'Left', false], ['guest', 'Left', true], ['host', 'Esc', true],
  ];
  const heard = [];
  await allShow(expected(heard), 'the first screen');
  for (let i = 0; i < STEPS.length; ++i) {
    const [who, key, isHeard] = STEPS[i];
    await typist[who](key);
    if (!isHeard) continue;
    heard.push(key);
    await allShow(expected(heard), `step ${i + 1} (${who} ${key})`);
    if (i === 13) {
      // Beeta's turn: the guest drops, and opens the link again.
      await guest.waitFor('keppu.room().keysFrom === 2', 'the keys Beeta\'s');
      await browser.send('Target.closeTarget', { targetId: guest.targetId });
      await host.waitFor('keppu.room().seats.some((s) => s.seat === 2 && !(s.flags & 2))', 'the guest away, seat kept');
      guest = await openGuest();
      if ((await seatOf(guest)) !== 2) fail('the guest came back to seat ' + (await seatOf(guest)));
      await allShow(expected(heard), 'the guest back');
    }
    if (i === 15) {
      // The network drops the guest's and the terminal's connections; the
      // host's seat list shows everyone present again only once the
      // terminal is back too, and the keys after it change every screen.
      const before = await Promise.all([host, guest].map((p) => p.eval('keppu.room().id')));
      network.cut();
      await guest.waitFor('keppu.room().state !== "connected"', 'the guest page seeing the drop');
      await host.waitFor('keppu.room().seats.some((s) => !(s.flags & 2))', 'the host seeing the drop');
      for (const page of [host, guest])
        await page.waitFor('keppu.room().state === "connected" && keppu.room().seats.every((s) => s.flags & 2)', 'a page back after the drop');
      const after = await Promise.all([host, guest].map((p) => p.eval('keppu.room().id')));
      if (JSON.stringify(after) !== JSON.stringify(before)) fail(`after the drop the pages are ${after}, were ${before}`);
      if ((await seatOf(host)) !== 1 || (await seatOf(guest)) !== 2) fail('after the drop the pages sit elsewhere');
      await allShow(expected(heard), 'every client back after the drop');
    }
  }
  // The seat list names the table's slots and offers only the human
  // players' two: the scripted participant, beyond them, watches, and the
  // host moves it to Beeta's seat, which sends the guest to the watchers.
  const scriptId = Number((await script.ask('seats')).split(' ')[2]);
  const entry = `#room-seats li[data-id="${scriptId}"]`;
  await host.waitFor(`document.querySelector('${entry}')?.dataset.seat === '0'`, 'the scripted participant watching');
  const offered = await host.eval(`[...document.querySelectorAll('${entry} select option')].map((o) => o.value).join(' ')`);
  if (offered !== '0 1 2') fail('the seats offered are ' + offered);
  const table = await host.eval('document.querySelector("#room-seats li.slots").textContent');
  if (table !== 'Pelaajat: 1 ihminen, 2 ihminen.') fail('the seat list names the slots as ' + table);
  await host.eval(`(() => { const s = document.querySelector('${entry} select');
    s.value = '2'; s.dispatchEvent(new Event('change')); })()`);
  await host.waitFor(`(() => { const r = keppu.room(); return r.seats.find((s) => s.id === ${scriptId}).seat === 2 &&
    r.slotCount === 2 && r.humans === 3; })()`, 'the scripted participant in seat 2');
  await guest.waitFor('(() => { const r = keppu.room(); return r.seats.find((s) => s.id === r.id).seat === 0; })()', 'the guest watching after the move');
  // The host downloads the room's start map from the room's folder; the
  // others are not offered the room's maps.
  if (!(await guest.eval('document.getElementById("room-maps-button").hidden'))) fail('the guest is offered the room\'s maps');
  const downloads = join(work, 'downloads');
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await host.eval('document.getElementById("room-maps-button").click()');
  await host.waitFor('document.querySelector("[data-room-map=\\"logo1.map\\"]")', 'the room\'s maps listed');
  await host.eval('document.querySelector("[data-room-map=\\"logo1.map\\"]").click()');
  const got = join(downloads, 'logo1.map');
  for (let n = 0; !(existsSync(got) && readFileSync(got).equals(duelMap())); ++n) {
    if (n > 400) fail('the room\'s logo1.map did not download as the host\'s start map');
    await new Promise((r) => setTimeout(r, 25));
  }
  const title = tmux('display-message', '-p', '-t', 'room', '#{pane_title}');
  if (!/yhdistetty/.test(title)) fail('the terminal\'s title says ' + title);
  script.end();
  network.close();
  console.log(`ok: ${STEPS.length} keys from four clients, ${heard.length} heard, every screen the headless one; a page reopened and a page and a terminal dropped by the network came back to their seats`);
}, roomServerStarter(keppu, TIME));
