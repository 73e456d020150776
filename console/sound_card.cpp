#include "console/sound_card.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "console/square_wave.h"

namespace {

constexpr int64_t NS = 1'000'000'000;
constexpr int64_t LATENCY_NS = static_cast<int64_t>(SOUND_LATENCY_MS) * 1'000'000;
// While it sounds the thread tops the card up this often, never more than
// the latency ahead of the clock.
constexpr auto TOP_UP = std::chrono::milliseconds(5);
// Silence written after a sound before the card is stopped: enough for
// everything written to be played.
constexpr int64_t TAIL_NS = LATENCY_NS + 30'000'000;
constexpr int CHUNK = 1024;
// Further behind the clock than this, the thread was stopped.
constexpr int64_t STALL_NS = 200'000'000;

struct Request {
    int64_t at_ns;
    int hz;
};

enum DeviceState { UNDECIDED = 0, OPEN = 1, NONE = -1 };

struct SoundCard {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Request> queue;  // from the game thread
    bool quit = false;
    // Requests are taken from sound_card_prepare (or start) until the stop.
    bool taking = false;
    std::thread* thread = nullptr;
    snd_pcm_t* pcm = nullptr;
    int rate = SOUND_RATE;
    int channels = 1;
    int64_t buffer_frames = SOUND_RATE / 10;
};

SoundCard card;
std::atomic<int> device_state{UNDECIDED};
std::atomic<bool> sounding{false};  // the thread keeps time by the clock
std::atomic<int64_t> start_delay_us{-1};

int64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * NS + t.tv_nsec;
}

// ALSA is loaded by the sound thread rather than linked: loading and
// binding the library at the program's start came before the first frame.
// Its functions, found once; a library that is missing or lacks one of
// them is a machine without sound.
struct Alsa {
    bool loaded = false;
    decltype(&snd_lib_error_set_handler) lib_error_set_handler;
    decltype(&snd_pcm_open) pcm_open;
    decltype(&snd_pcm_close) pcm_close;
    decltype(&snd_pcm_prepare) pcm_prepare;
    decltype(&snd_pcm_drop) pcm_drop;
    decltype(&snd_pcm_writei) pcm_writei;
    decltype(&snd_pcm_recover) pcm_recover;
    decltype(&snd_pcm_hw_params_sizeof) hw_params_sizeof;
    decltype(&snd_pcm_hw_params_any) hw_params_any;
    decltype(&snd_pcm_hw_params_set_access) hw_params_set_access;
    decltype(&snd_pcm_hw_params_set_format) hw_params_set_format;
    decltype(&snd_pcm_hw_params_set_channels) hw_params_set_channels;
    decltype(&snd_pcm_hw_params_set_rate_near) hw_params_set_rate_near;
    decltype(&snd_pcm_hw_params_set_buffer_time_near) hw_params_set_buffer_time_near;
    decltype(&snd_pcm_hw_params_set_period_time_near) hw_params_set_period_time_near;
    decltype(&snd_pcm_hw_params) hw_params;
    decltype(&snd_pcm_hw_params_get_buffer_size) hw_params_get_buffer_size;
    decltype(&snd_pcm_sw_params_sizeof) sw_params_sizeof;
    decltype(&snd_pcm_sw_params_current) sw_params_current;
    decltype(&snd_pcm_sw_params_set_start_threshold) sw_params_set_start_threshold;
    decltype(&snd_pcm_sw_params) sw_params;
    decltype(&snd_config_update_free_global) config_update_free_global;
};

Alsa alsa;

template <typename F>
bool find(void* library, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

bool load_alsa() {
    if (alsa.loaded) return true;
    // Kept loaded for the program's life: a later start finds it again.
    void* l = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!l) return false;
    Alsa a;
    bool ok = find(l, a.lib_error_set_handler, "snd_lib_error_set_handler") &&
              find(l, a.pcm_open, "snd_pcm_open") && find(l, a.pcm_close, "snd_pcm_close") &&
              find(l, a.pcm_prepare, "snd_pcm_prepare") && find(l, a.pcm_drop, "snd_pcm_drop") &&
              find(l, a.pcm_writei, "snd_pcm_writei") && find(l, a.pcm_recover, "snd_pcm_recover") &&
              find(l, a.hw_params_sizeof, "snd_pcm_hw_params_sizeof") &&
              find(l, a.hw_params_any, "snd_pcm_hw_params_any") &&
              find(l, a.hw_params_set_access, "snd_pcm_hw_params_set_access") &&
              find(l, a.hw_params_set_format, "snd_pcm_hw_params_set_format") &&
              find(l, a.hw_params_set_channels, "snd_pcm_hw_params_set_channels") &&
              find(l, a.hw_params_set_rate_near, "snd_pcm_hw_params_set_rate_near") &&
              find(l, a.hw_params_set_buffer_time_near, "snd_pcm_hw_params_set_buffer_time_near") &&
              find(l, a.hw_params_set_period_time_near, "snd_pcm_hw_params_set_period_time_near") &&
              find(l, a.hw_params, "snd_pcm_hw_params") &&
              find(l, a.hw_params_get_buffer_size, "snd_pcm_hw_params_get_buffer_size") &&
              find(l, a.sw_params_sizeof, "snd_pcm_sw_params_sizeof") &&
              find(l, a.sw_params_current, "snd_pcm_sw_params_current") &&
              find(l, a.sw_params_set_start_threshold, "snd_pcm_sw_params_set_start_threshold") &&
              find(l, a.sw_params, "snd_pcm_sw_params") &&
              find(l, a.config_update_free_global, "snd_config_update_free_global");
    if (!ok) {
        dlclose(l);
        return false;
    }
    a.loaded = true;
    alsa = a;
    return true;
}

// ALSA's own messages would land on the game's screen.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

bool configure(snd_pcm_t* pcm) {
    // What snd_pcm_hw_params_alloca and snd_pcm_sw_params_alloca do.
    std::vector<unsigned char> hw_space(alsa.hw_params_sizeof()), sw_space(alsa.sw_params_sizeof());
    auto* hw = reinterpret_cast<snd_pcm_hw_params_t*>(hw_space.data());
    if (alsa.hw_params_any(pcm, hw) < 0) return false;
    if (alsa.hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
    if (alsa.hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16_LE) < 0) return false;
    card.channels = 1;
    if (alsa.hw_params_set_channels(pcm, hw, 1) < 0) {
        if (alsa.hw_params_set_channels(pcm, hw, 2) < 0) return false;
        card.channels = 2;
    }
    unsigned rate = SOUND_RATE;
    if (alsa.hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0) return false;
    unsigned buffer_us = 100'000, period_us = 5'000;
    alsa.hw_params_set_buffer_time_near(pcm, hw, &buffer_us, nullptr);
    alsa.hw_params_set_period_time_near(pcm, hw, &period_us, nullptr);
    if (alsa.hw_params(pcm, hw) < 0) return false;
    card.rate = static_cast<int>(rate);
    snd_pcm_uframes_t buffer_frames = 0;
    card.buffer_frames = alsa.hw_params_get_buffer_size(hw, &buffer_frames) >= 0 && buffer_frames > 0
                             ? static_cast<int64_t>(buffer_frames)
                             : card.rate / 10;

    auto* sw = reinterpret_cast<snd_pcm_sw_params_t*>(sw_space.data());
    if (alsa.sw_params_current(pcm, sw) < 0) return false;
    alsa.sw_params_set_start_threshold(pcm, sw, 1);  // plays from the first sample written
    return alsa.sw_params(pcm, sw) >= 0;
}

bool open_device() {
    if (!load_alsa()) return false;
    alsa.lib_error_set_handler(quiet_alsa);
    // Plugins (a sound server's client among them) may also print by
    // themselves while they open.
    int saved_stderr = dup(STDERR_FILENO);
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_stderr >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    snd_pcm_t* pcm = nullptr;
    // Non-blocking: a busy or missing device neither hangs the open nor,
    // later, the thread's writes.
    bool ok = alsa.pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) >= 0;
    if (ok && !configure(pcm)) {
        alsa.pcm_close(pcm);
        ok = false;
    }
    if (saved_stderr >= 0) {
        dup2(saved_stderr, STDERR_FILENO);
        close(saved_stderr);
    }
    if (null_fd >= 0) close(null_fd);
    card.pcm = ok ? pcm : nullptr;
    return ok;
}

void write_frames(int16_t* mono, int count) {
    int16_t stereo[2 * CHUNK];
    const int16_t* data = mono;
    if (card.channels == 2) {
        for (int i = 0; i < count; ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
        data = stereo;
    }
    for (int attempt = 0; attempt < 2 && count > 0; ++attempt) {
        snd_pcm_sframes_t n = alsa.pcm_writei(card.pcm, data, static_cast<snd_pcm_uframes_t>(count));
        if (n >= 0) return;  // what did not fit is dropped: the clock rules
        if (n == -EAGAIN) return;
        if (alsa.pcm_recover(card.pcm, static_cast<int>(n), 1) < 0) return;
    }
}

struct Stream {
    bool running = false;
    int64_t anchor_ns = 0;   // the clock time of sample 0
    int64_t written = 0;     // samples given to the card
    int64_t quiet_from = -1; // sample from which all was silent
    SquareWave wave;
    std::deque<Request> timeline;
};

// A thread that woke later than the latency allows (a busy machine) plays
// the whole stream that much later rather than cutting its beginning, so the
// first tones keep their lengths too; never further ahead than the card holds.
int64_t late_anchor(int64_t now_ns, int64_t first_at_ns) {
    int64_t held_ns = card.buffer_frames * NS / card.rate;
    return std::max(std::min(now_ns, first_at_ns + LATENCY_NS), now_ns + LATENCY_NS - held_ns);
}

int64_t sample_of(const Stream& s, int64_t at_ns) {
    return (at_ns + LATENCY_NS - s.anchor_ns) * card.rate / NS;
}

// Renders and writes up to sample target, each request at its own sample.
void fill(Stream& s, int64_t target) {
    int16_t buffer[CHUNK];
    // After a stop of the whole process (Ctrl-Z) the lost time is skipped,
    // not rendered: what was asked meanwhile still takes effect, in order.
    int64_t stall = STALL_NS * card.rate / NS;
    if (target - s.written > stall) {
        s.written = target - LATENCY_NS * card.rate / NS;
        while (!s.timeline.empty() && sample_of(s, s.timeline.front().at_ns) <= s.written) {
            wave_request(s.wave, s.timeline.front().hz);
            s.timeline.pop_front();
        }
    }
    while (s.written < target) {
        while (!s.timeline.empty() && sample_of(s, s.timeline.front().at_ns) <= s.written) {
            wave_request(s.wave, s.timeline.front().hz);
            s.timeline.pop_front();
        }
        int64_t end = target;
        if (!s.timeline.empty() && sample_of(s, s.timeline.front().at_ns) < end)
            end = sample_of(s, s.timeline.front().at_ns);
        int count = static_cast<int>(end - s.written < CHUNK ? end - s.written : CHUNK);
        wave_render(s.wave, buffer, count);
        write_frames(buffer, count);
        s.written += count;
    }
}

void run_thread() {
    bool opened = open_device();
    device_state = opened ? OPEN : NONE;
    std::unique_lock<std::mutex> lock(card.mutex);
    if (!opened) {
        card.queue.clear();
        card.wake.wait(lock, [] { return card.quit; });
        return;
    }
    Stream s;
    for (;;) {
        if (card.quit) break;
        if (!s.running && card.queue.empty()) {
            // Nothing sounds: sleep without a timeout until the game asks.
            card.wake.wait(lock);
            continue;
        }
        for (const Request& r : card.queue) s.timeline.push_back(r);
        card.queue.clear();
        lock.unlock();

        int64_t now = monotonic_ns();
        if (!s.running) {
            alsa.pcm_prepare(card.pcm);
            s.running = true;
            sounding = true;
            s.anchor_ns = now;
            s.written = 0;
            s.quiet_from = -1;
            s.wave = SquareWave{};
            s.wave.rate = card.rate;
            if (!s.timeline.empty()) {
                int64_t asked = s.timeline.front().at_ns;
                start_delay_us = (now - asked) / 1000;
                s.anchor_ns = late_anchor(now, asked);
            }
        }
        fill(s, (now - s.anchor_ns + LATENCY_NS) * card.rate / NS);
        if (wave_silent(s.wave) && s.timeline.empty()) {
            if (s.quiet_from < 0) s.quiet_from = s.written;
            if (s.written - s.quiet_from >= TAIL_NS * card.rate / NS) {
                alsa.pcm_drop(card.pcm);
                s.running = false;
            }
        } else {
            s.quiet_from = -1;
        }

        lock.lock();
        if (!s.running) {
            sounding = false;
            continue;
        }
        card.wake.wait_for(lock, TOP_UP, [] { return card.quit; });
    }
    lock.unlock();
    alsa.pcm_drop(card.pcm);
    alsa.pcm_close(card.pcm);
    card.pcm = nullptr;
    sounding = false;
}

}  // namespace

void sound_card_prepare() {
    if (card.thread || card.taking) return;
    card.quit = false;
    card.queue.clear();
    device_state = UNDECIDED;
    card.taking = true;
}

void sound_card_start() {
    if (card.thread) return;
    sound_card_prepare();
    // Signals sent to the program reach the game's own thread, where the
    // handlers expect them: a handler run here would let the game go on
    // meanwhile (a save making its file after the handler looked).
    sigset_t outside, old;
    sigemptyset(&outside);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&outside, sig);
    pthread_sigmask(SIG_BLOCK, &outside, &old);
    card.thread = new std::thread(run_thread);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    static bool stop_at_exit = false;
    if (!stop_at_exit) {
        std::atexit(sound_card_stop);
        stop_at_exit = true;
    }
}

void sound_card_stop() {
    card.taking = false;
    if (!card.thread) {
        card.queue.clear();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(card.mutex);
        card.quit = true;
    }
    card.wake.notify_all();
    card.thread->join();
    delete card.thread;
    card.thread = nullptr;
    // Free what ALSA cached, so that a later start reads the configuration afresh.
    if (alsa.loaded) alsa.config_update_free_global();
}

void sound_card_tone(int hz) { sound_card_tone_at(hz, monotonic_ns()); }

void sound_card_tone_at(int hz, int64_t at_ns) {
    if (!card.taking || device_state == NONE) return;
    {
        std::lock_guard<std::mutex> lock(card.mutex);
        card.queue.push_back({at_ns, hz});
    }
    // A sounding thread collects requests on its own within TOP_UP.
    if (!sounding) card.wake.notify_one();
}

bool sound_card_available() { return device_state == OPEN; }
bool sound_card_decided() { return device_state != UNDECIDED; }
int64_t sound_card_last_start_delay_us() { return start_delay_us; }
int sound_card_rate() { return card.rate; }
