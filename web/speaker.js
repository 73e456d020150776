// The speaker's tones through Web Audio, scheduled on the audio clock at
// the program's time stamps plus the same fixed latency as the terminal's
// sound card, so that each tone keeps the length the program gave it.

const AMPLITUDE = 6000 / 32767;  // the sound card's moderate volume
// An idle audio context still runs; it is suspended after this long quiet.
const SUSPEND_AFTER_MS = 2000;

// One square wave whose frequency and gain change at the tones' times.
function makeSpeaker() {
  return {
    context: null, oscillator: null, gain: null, latencyMs: 20,
    anchor: 0, sounding: false, quietAt: 0, quietTimer: 0, log: [],

    // Browsers let a page sound only after a key or a click.
    unlock() {
      if (this.context || !window.AudioContext) return;
      try {
        this.context = new AudioContext();
        this.oscillator = this.context.createOscillator();
        this.oscillator.type = 'square';
        this.gain = this.context.createGain();
        this.gain.gain.value = 0;
        this.oscillator.connect(this.gain).connect(this.context.destination);
        this.oscillator.start();
        this.quietLater();
      } catch (error) {
        this.context = null;
      }
    },

    available() { return !!this.context; },

    state() { return this.context ? this.context.state : 'none'; },

    // A tone (0: silence) asked for at the program's time atMs; it sounds
    // on the audio clock at that time plus the fixed latency.
    tone(hz, atMs) {
      const c = this.context;
      if (!c) return;
      if (c.state === 'suspended') c.resume();
      // The audio clock moves on while the page runs: one reading of it
      // for all that follows.
      const now = c.currentTime;
      if (!this.sounding && now >= this.quietAt) {
        // A sound starts from quiet (the last silence has sounded): the
        // program's clock is tied afresh to the audio clock, so that drift
        // between them never adds up. A tone right after a silence that is
        // still to come keeps the silence's tie, and its time.
        this.anchor = now - atMs / 1000;
      }
      // A change the audio clock has already passed sounds at once.
      const at = Math.max(now, this.anchor + (atMs + this.latencyMs) / 1000);
      if (hz > 0) {
        this.oscillator.frequency.setValueAtTime(hz, at);
        this.gain.gain.setValueAtTime(AMPLITUDE, at);
      } else {
        this.gain.gain.setValueAtTime(0, at);
        this.quietAt = at;
      }
      this.sounding = hz > 0;
      this.log.push({ hz: hz, atMs: atMs, audioTime: at, audioNow: now, realMs: performance.now() });
      if (this.log.length > 4000) this.log.shift();
      this.quietLater();
    },

    quietLater() {
      clearTimeout(this.quietTimer);
      this.quietTimer = setTimeout(() => {
        if (!this.sounding && this.context && this.context.state === 'running') this.context.suspend();
      }, SUSPEND_AFTER_MS);
    },
  };
}
