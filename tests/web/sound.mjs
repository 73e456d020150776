// The sounds in the page: after the first key has started the sound, an
// unusable key in the game schedules the siren's 504 tones on the audio
// clock one millisecond apart, the fixed latency after they were asked for,
// framed by silences; a draw that misses its two tones; with "Ääniefektit"
// off the unusable key schedules nothing.
//   node sound.mjs SITE
import { resolve } from 'node:path';
import { runPageTest } from './lib/page_test.mjs';
import { MENU_BAR, Player, fail, startMessages } from './lib/session.mjs';

const site = resolve(process.argv[2]);
const LATENCY_S = 0.020;  // the terminal's sound latency
const MOVE_BAR = 'Hyökkäys     Sissi     Puolustus';

function sirenTones() {
  const tones = [];
  for (let i = 0; i < 4; ++i) {
    for (let f = 250; f < 500; f += 4) tones.push(f);
    for (let f = 500; f > 250; f -= 4) tones.push(f);
  }
  return tones;
}

// The program's clock between changes: each change is asked the program's
// sleep after the one before (gaps[i] ms), however late the page's timers
// ran, up to the catch-up the clock makes good. A stall longer than that
// (the page was held up, as in a background tab) is not made up: the change
// after it is asked at real time, so the gap is the stall itself, and it must
// show as real time too (less what was being made up before it). Returns how
// many such stalls there were.
const CATCH_UP_MS = 50;  // the browser clock's catch-up
function checkAsked(log, gaps, what) {
  let stalls = 0;
  for (let i = 1; i < log.length; ++i) {
    const gap = log[i].atMs - log[i - 1].atMs;
    if (Math.abs(gap - gaps[i]) <= 1e-9) continue;
    const realGap = log[i].realMs - log[i - 1].realMs;
    if (gap - gaps[i] > CATCH_UP_MS && realGap >= gap - gaps[i] - CATCH_UP_MS) { ++stalls; continue; }
    fail(`${what}'s change ${i} was asked ${gap} ms after the one before, not ${gaps[i]} ` +
         `(${realGap.toFixed(1)} ms of real time)`);
  }
  return stalls;
}

// Each change of a sound sounds on the audio clock at its time from the
// sound's first change, by the program's clock: changes asked 1 ms apart
// sound 1 ms apart. Only a change that the audio clock had already passed
// when the page asked for it (the page was held up longer than the latency)
// sounds at once instead, at the audio time of the asking. Returns how many
// changes did.
function checkTimes(log, what) {
  let late = 0;
  for (let i = 1; i < log.length; ++i) {
    const due = log[0].audioTime + (log[i].atMs - log[0].atMs) / 1000;
    const want = Math.max(due, log[i].audioNow);
    if (due < log[i].audioNow) ++late;
    if (Math.abs(log[i].audioTime - want) > 1e-6)
      fail(`${what}'s change ${i} sounds at ${((log[i].audioTime - log[0].audioTime) * 1000).toFixed(3)} ms, ` +
           `not ${((want - log[0].audioTime) * 1000).toFixed(3)} ms from its start`);
  }
  return late;
}

await runPageTest(site, [], async (browser, server) => {
  const page = await browser.newPage();
  await page.goto(server.url + '?siemen=1');
  const player = new Player(page);
  await startMessages(player);
  // Started by the first key; quiet for a while it may be suspended.
  if ((await page.eval('keppu.audioState()')) === 'none') fail('no sound after the first keys');
  await player.keys(['Enter', 'Enter'], MOVE_BAR);
  const before = (await page.eval('keppu.tones()')).length;
  await player.key('z');
  const log = (await page.eval('keppu.tones()')).slice(before);
  const want = sirenTones();
  if (log.length !== want.length + 2) fail(`the siren scheduled ${log.length} changes, not ${want.length + 2}`);
  if (log[0].hz !== 0 || log[log.length - 1].hz !== 0) fail('the siren is not framed by silences');
  const tones = log.slice(1, -1);
  tones.forEach((t, i) => { if (t.hz !== want[i]) fail(`tone ${i} is ${t.hz} Hz, not ${want[i]}`); });
  if (log[1].atMs !== log[0].atMs) fail('the first tone does not follow the opening silence at once');
  const sirenStalls = checkAsked(log, log.map((t, i) => (i < 2 ? 0 : 1)), 'the siren');
  const sirenLate = checkTimes(log, 'the siren');
  // The sound begins the latency after it was asked for.
  const lead = log[0].audioTime - log[0].audioNow;
  if (Math.abs(lead - LATENCY_S) > 1e-6) fail(`the siren begins ${lead * 1000} ms after it was asked for`);
  // Never faster than its tones; slower only by the machine's stalls.
  const realSpan = log[log.length - 1].realMs - log[0].realMs;
  if (realSpan < 490) fail(`the siren took only ${realSpan} ms of real time`);

  // A draw that misses (one cross, confirmed; seed 1 misses): 250 Hz for
  // 150 ms, then 100 Hz for 500 ms, framed by silences.
  await player.key('Enter', 'Rastit: 1');
  await player.key('F1', 'Rasteja puuttuu');
  const beforeMiss = (await page.eval('keppu.tones()')).length;
  await player.key('F1', 'Kerrat: 5');
  const miss = (await page.eval('keppu.tones()')).slice(beforeMiss);
  const missWanted = [[0, 0], [250, 0], [100, 150], [0, 500]];
  if (miss.length !== missWanted.length || miss.some((t, i) => t.hz !== missWanted[i][0]))
    fail('the miss sounded ' + JSON.stringify(miss.map((t) => t.hz)));
  const missStalls = checkAsked(miss, missWanted.map((w) => w[1]), 'the miss');
  const missLate = checkTimes(miss, "the miss");

  // Ääniefektit off: Asetukset, the fourth item; back to the game.
  await player.key('Esc', MENU_BAR);
  await player.keys(['Right', 'Enter', 'Down', 'Down', 'Down', 'Enter'], 'Ääniefektit    ∙');
  await player.keys(['Esc', 'Left', 'Enter', 'Enter'], MOVE_BAR);
  const quiet = (await page.eval('keppu.tones()')).length;
  await player.key('z');
  await player.key('Home');
  const after = (await page.eval('keppu.tones()')).length;
  if (after !== quiet) fail(`with the sound off the key still scheduled ${after - quiet} changes`);

  // And on again: the same key sounds the whole siren once more.
  await player.key('Esc', MENU_BAR);
  // The pull-down opens on the item chosen last.
  await player.keys(['Right', 'Enter', 'Enter'], 'Ääniefektit    ■');
  await player.keys(['Esc', 'Left', 'Enter', 'Enter'], MOVE_BAR);
  const loud = (await page.eval('keppu.tones()')).length;
  await player.key('z');
  const again = (await page.eval('keppu.tones()')).slice(loud);
  if (again.length !== want.length + 2 || again.slice(1, -1).some((t, i) => t.hz !== want[i]))
    fail(`with the sound on again the key scheduled ${again.length} changes, not the siren's ${want.length + 2}`);
  console.log(`ok: the siren's ${want.length} tones 1 ms apart on the audio clock, ${(lead * 1000).toFixed(1)} ms ahead, ` +
              `the miss's two tones; none with the sound off, all again once it is on (changes asked too late to keep their time: ${sirenLate + missLate}; ` +
              `stalls past the catch-up: ${sirenStalls + missStalls})`);
});
