#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "console/paced_clock.h"
#include "console/rep_probe.h"
#include "console/sound_card.h"
#include "console/terminal_keys.h"
#include "console/terminal_screen.h"
#include "console/terminfo.h"
#include "tui/console.h"
#include "tui/keyboard.h"
#include "tui/temporary_file.h"

namespace {

// How long an Esc waits for the rest of a sequence before it counts alone.
constexpr int64_t ESC_PAUSE_NS = 25'000'000;

// Every sleep waits in full, and one that woke late is made up by the next,
// so that a run of 1 ms steps (the siren) keeps its length on a busy
// machine. An overrun is made up only while it is shorter than the sound's
// latency: tones stamped with the game's time must still be ahead of what
// the card has been given.
static_assert(TERMINAL_PACE.catch_up_ms < SOUND_LATENCY_MS);

struct TerminalState {
    bool started = false;
    termios saved{};
    int wake[2] = {-1, -1};  // signal handlers write here to end a wait
    TerminalCaps caps;
    ShownScreen shown;
    int columns = 80, rows = 25;
    unsigned char input[256];
    int input_length = 0;
    int64_t input_since = 0;  // when the undecoded bytes came
    std::deque<uint8_t> keys;  // DOS key bytes
    int64_t start_ns = 0;
    PacedClock clock = TERMINAL_PACE;  // the game's time, from start_ns
    std::string output;
};

TerminalState term;

// What the last wait saw: the wake pipe readable; the keyboard quiet, which
// holds for the pumps that follow it at once (until this time).
bool wake_signalled = false;
int64_t input_quiet_until = 0;
// Another descriptor a wait for keys also ends on (terminal_watch_fd), and
// whether the last wait found it readable.
int watched_fd = -1;
bool watched_ready = false;
constexpr int64_t INPUT_QUIET_NS = 1'000'000;

// A line below the game's screen where the terminal has a row to spare
// (terminal_set_status), and whether the terminal shows it now.
std::string status_text;
bool status_drawn = false;

// --no-mouse: the terminal keeps its own selection.
bool mouse_wanted = true;

// Clicks and the wheel, no motion, in xterm's SGR form; off again in the
// opposite order, so that no report comes in the old form meanwhile.
constexpr const char* MOUSE_ON = "\033[?1006h\033[?1000h";
constexpr const char* MOUSE_OFF = "\033[?1000l\033[?1006l";

// What the terminal repeats: asked at start, answered whenever.
RepProbe rep_probe;
// How long the end waits for answers still due, so that they never reach
// the shell as typed text.
constexpr int64_t REP_ANSWER_GRACE_NS = 100'000'000;

// Prepared at start for the signal handlers, which may only write().
char enter_modes[256];
int enter_length = 0;
char leave_modes[256];
int leave_length = 0;
termios raw_modes{};
volatile sig_atomic_t terminal_active = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t repaint_all = 0;
// Whether Ctrl-Z can stop the game at all; found out once the first frame
// is out (until then a stop is tried, and undone if it does not come).
volatile sig_atomic_t stop_possible = 1;
bool first_frame_out = false;

constexpr int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction previous_fatal[sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]];
struct sigaction previous_winch, previous_tstp, previous_cont;

int64_t monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void write_all(const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the terminal is gone; nothing more to do
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void wake_up() {
    char c = 1;
    ssize_t ignored = write(term.wake[1], &c, 1);
    (void)ignored;
}

// Async-signal-safe: gives the terminal back as it was.
void leave_terminal() {
    if (!terminal_active) return;
    terminal_active = 0;
    write_all(leave_modes, static_cast<size_t>(leave_length));
    tcsetattr(STDIN_FILENO, TCSADRAIN, &term.saved);
}

// Async-signal-safe: takes the terminal (again) for the game.
void enter_terminal() {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_modes);
    write_all(enter_modes, static_cast<size_t>(enter_length));
    terminal_active = 1;
}

void install(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, previous);
}

// Async-signal-safe: lets sig do what it does without our handler.
void raise_as_default(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void on_fatal_signal(int sig) {
    int saved_errno = errno;
    // A save cut short leaves no file of its own behind.
    remove_noted_temporary_file();
    leave_terminal();
    raise_as_default(sig);
    errno = saved_errno;
    _exit(128 + sig);
}

void on_winch(int) {
    int saved_errno = errno;
    resized = 1;
    wake_up();
    errno = saved_errno;
}

// Ctrl-Z: the shell gets the terminal as it was until it continues us.
// Where nothing can stop us the screen stays as it is, and wherever the
// stop does not come after all, the game takes the terminal back at once.
void on_tstp(int) {
    int saved_errno = errno;
    if (stop_possible) {
        leave_terminal();
        raise_as_default(SIGTSTP);  // stops here until the shell continues us
        install(SIGTSTP, on_tstp, SA_RESTART, nullptr);
        if (!terminal_active && term.started) {
            enter_terminal();
            repaint_all = 1;
            wake_up();
        }
    }
    errno = saved_errno;
}

void on_cont(int) {
    int saved_errno = errno;
    if (term.started) {
        enter_terminal();
        repaint_all = 1;
        resized = 1;  // the size may have changed while stopped
        wake_up();
    }
    errno = saved_errno;
}

void install_signal_handlers() {
    for (size_t i = 0; i < sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]; ++i)
        install(FATAL_SIGNALS[i], on_fatal_signal, SA_RESETHAND | SA_NODEFER, &previous_fatal[i]);
    install(SIGWINCH, on_winch, SA_RESTART, &previous_winch);
    install(SIGTSTP, on_tstp, SA_RESTART, &previous_tstp);
    install(SIGCONT, on_cont, SA_RESTART, &previous_cont);
}

void restore_signal_handlers() {
    for (size_t i = 0; i < sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0]; ++i)
        sigaction(FATAL_SIGNALS[i], &previous_fatal[i], nullptr);
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGTSTP, &previous_tstp, nullptr);
    sigaction(SIGCONT, &previous_cont, nullptr);
}

void append_modes(char* buffer, int& length, const char* text) {
    if (text == nullptr) return;
    size_t n = std::strlen(text);
    if (length + n >= 255) return;
    std::memcpy(buffer + length, text, n);
    length += static_cast<int>(n);
}

const char* capability_or(const char* name, const char* fallback) {
    const char* s = terminfo_string(name);
    return s ? s : fallback;
}

// described: $TERM has a description. A terminal that reports the mouse
// says so with kmous; without a description xterm's sequences serve.
void prepare_modes(bool described) {
    const char* type = std::getenv("TERM");
    // The Linux console reports no modified keys and misreads the requests.
    bool asks_for_modified_keys = !(type && std::strncmp(type, "linux", 5) == 0);
    bool mouse = mouse_wanted && (!described || terminfo_string("kmous") != nullptr);
    enter_length = leave_length = 0;
    append_modes(enter_modes, enter_length, capability_or("smcup", "\033[?1049h"));
    append_modes(enter_modes, enter_length, terminfo_string("smkx"));
    if (asks_for_modified_keys) {
        append_modes(enter_modes, enter_length, "\033[>4;1m");  // xterm: modifyOtherKeys
        append_modes(enter_modes, enter_length, "\033[>1u");    // kitty: disambiguate
    }
    if (mouse) append_modes(enter_modes, enter_length, MOUSE_ON);
    append_modes(enter_modes, enter_length, capability_or("civis", "\033[?25l"));

    if (mouse) append_modes(leave_modes, leave_length, MOUSE_OFF);
    if (asks_for_modified_keys) {
        append_modes(leave_modes, leave_length, "\033[<u");
        append_modes(leave_modes, leave_length, "\033[>4m");
    }
    append_modes(leave_modes, leave_length, "\033[0m");
    append_modes(leave_modes, leave_length, capability_or("cnorm", "\033[?25h"));
    append_modes(leave_modes, leave_length, terminfo_string("rmkx"));
    append_modes(leave_modes, leave_length, capability_or("rmcup", "\033[?1049l"));

    raw_modes = term.saved;
    raw_modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw_modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals. Without
    // IEXTEN the driver no longer takes Ctrl-V and Ctrl-O for itself.
    raw_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw_modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw_modes.c_cflag |= CS8;
    raw_modes.c_cc[VMIN] = 0;  // reads never block; poll() does the waiting
    raw_modes.c_cc[VTIME] = 0;
}

// Returns whether $TERM has a terminfo description.
bool read_capabilities() {
    bool known = terminfo_load();
    // RGB is ncurses' flag for direct colour, Tc tmux's.
    bool direct = terminfo_flag("RGB") || terminfo_flag("Tc");
    term.caps.depth = colour_depth(known, terminfo_number("colors"), direct, std::getenv("COLORTERM"));
    term.caps.back_colour_erase = terminfo_flag("bce");
    term.caps.wraps_at_last_column = known && terminfo_flag("am") && !terminfo_flag("xenl");
    term.caps.wrap_continues = known && terminfo_flag("am") && terminfo_flag("xenl");
    term.caps.cursor_hide = capability_or("civis", "\033[?25l");
    term.caps.cursor_show = capability_or("cnorm", "\033[?25h");
    term.caps.bell = capability_or("bel", "\a");
    clear_key_sequences();
    add_terminfo_keys(terminfo_string);
    return known;
}

void query_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        term.columns = ws.ws_col;
        term.rows = ws.ws_row;
    }
}

void flush_output() {
    if (term.output.empty()) return;
    // A signal in the middle would splice its modes into a sequence; the
    // write is short, so holding them back delays nothing one would notice.
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : {SIGTSTP, SIGCONT, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old);
    write_all(term.output.data(), term.output.size());
    sigprocmask(SIG_SETMASK, &old, nullptr);
    term.output.clear();
}

// Whether a stop signal would stop this process. Without a job-control
// shell to continue it (a process group that is orphaned: started by tmux,
// xterm -e or setsid) the kernel throws the signal away. The kernel itself
// answers: a child shares our process group and is stopped exactly when we
// would be.
bool stop_would_happen() {
    pid_t parent = getppid();
    // The usual case needs no child: a parent of our session in another
    // process group, that is a shell that runs us as a job.
    if (getsid(parent) == getsid(0) && getpgid(parent) != getpgrp()) return true;
    pid_t child = fork();
    if (child < 0) return true;  // no way to tell: try, and come back if nothing stops us
    if (child == 0) {
        raise_as_default(SIGTSTP);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (!WIFSTOPPED(status)) return false;
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// Drawn between saving and restoring the cursor and pen, so the renderer's
// own idea of them stays true.
void draw_status(const ScreenLayout& layout) {
    if (status_drawn || status_text.empty() || !layout.fits || layout.rows <= SCREEN_ROWS) return;
    term.output += "\0337\033[" + std::to_string(SCREEN_ROWS + 1) + ";1H\033[0m";
    term.output += status_text.substr(0, static_cast<size_t>(layout.columns - 1));
    term.output += "\033[K\0338";
    status_drawn = true;
}

void draw() {
    if (resized) {
        resized = 0;
        query_size();
    }
    if (repaint_all) {
        repaint_all = 0;
        forget_terminal_state(term.shown);
    }
    ScreenLayout layout = layout_for(term.columns, term.rows, text_mode());
    if (!layout.fits) {
        bool same = term.shown.showing_note && term.shown.layout.columns == layout.columns &&
                    term.shown.layout.rows == layout.rows && term.shown.layout.mode == layout.mode;
        if (!same) draw_size_note(term.shown, layout, term.caps, term.output);
    } else {
        if (!term.shown.valid) status_drawn = false;  // the repaint clears it
        draw_screen(term.shown, layout, term.caps, console_screen, hardware_cursor_visible(),
                    hardware_cursor_x(), hardware_cursor_y(), term.output);
        draw_status(layout);
    }
    if (!layout.fits) status_drawn = false;
    flush_output();
    // What the first frame need not wait for comes after it: the stop test
    // may fork and wait for its child, and the sound thread's opening of
    // the device (loading ALSA, reading its configuration) ran beside the
    // game's own start and slowed it. Tones asked before are kept.
    if (!first_frame_out) {
        first_frame_out = true;
        stop_possible = stop_would_happen();
        sound_card_start();
    }
}

// Read only after a wait saw it readable: one read then takes what a few
// signals wrote, and a wakeup without a signal costs no read at all.
void drain_wake_pipe() {
    if (!wake_signalled) return;
    wake_signalled = false;
    char buffer[64];
    ssize_t ignored = read(term.wake[0], buffer, sizeof buffer);
    (void)ignored;
}

void hang_up() {
    // The terminal went away: end as a hang-up does.
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}

void deliver(int key) {
    switch (key) {
    // These come as bytes only from terminals that report modified keys
    // themselves; they keep the meaning the driver gives them elsewhere.
    case 3: raise(SIGINT); return;
    case 26: raise(SIGTSTP); return;
    case 28: raise(SIGQUIT); return;
    default: break;
    }
    // Behind the too-small note the screen cannot be seen: a key pressed
    // then would act on it blindly.
    if (term.shown.showing_note) return;
    if (key & EXTENDED_KEY) {
        term.keys.push_back(0);
        term.keys.push_back(static_cast<uint8_t>(key & 0xFF));
    } else {
        term.keys.push_back(static_cast<uint8_t>(key));
    }
}

// A click or the wheel on the terminal's cell: the game's cell it shows, in
// the four bytes of a pointer event. Behind the size note, and off the
// game's 40 x 25 cells, there is nothing to point at.
void deliver_pointer(const TerminalReport& report) {
    const ScreenLayout& layout = term.shown.layout;
    if (term.shown.showing_note || !term.shown.valid || !layout.fits) return;
    int column = (report.column - 1) / (layout.wide ? 2 : 1) + 1;
    if (column > MODE_40 || column > layout.mode || report.row > SCREEN_ROWS) return;
    for (int byte : {0, report.scan, column, report.row}) term.keys.push_back(static_cast<uint8_t>(byte));
}

void decode_input() {
    int position = 0;
    bool complete = monotonic_ns() - term.input_since >= ESC_PAUSE_NS;
    while (position < term.input_length) {
        int used = 0, key = -1;
        KeyDecode result = decode_key(term.input + position, term.input_length - position, complete, used, key);
        if (result == KEY_NEEDS_MORE) break;
        position += used;
        if (result == KEY_DECODED) deliver(key);
        if (result == KEY_POINTER) deliver_pointer(unpack_report(key));
        if (result == KEY_CURSOR_REPORT) take_rep_answer(rep_probe, unpack_report(key), term.caps);
    }
    if (position > 0) {
        std::memmove(term.input, term.input + position, static_cast<size_t>(term.input_length - position));
        term.input_length -= position;
    }
}

// Takes whatever the terminal has sent, without waiting.
void read_input() {
    // A wait that has just found nothing to read needs no read to repeat it.
    bool quiet = monotonic_ns() < input_quiet_until;
    while (!quiet) {
        int space = static_cast<int>(sizeof term.input) - term.input_length;
        if (space <= 0) break;
        ssize_t n = read(STDIN_FILENO, term.input + term.input_length, static_cast<size_t>(space));
        if (n > 0) {
            if (term.input_length == 0) term.input_since = monotonic_ns();
            term.input_length += static_cast<int>(n);
            if (n < space) break;  // all there was
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EIO) hang_up();
        break;
    }
    decode_input();
    // What is left waits for the rest of its sequence from now on.
    if (term.input_length > 0 && monotonic_ns() - term.input_since >= ESC_PAUSE_NS) decode_input();
}

void handle_events() {
    drain_wake_pipe();
    if (resized || repaint_all) draw();
}

// Sleeps until input comes, a signal wakes us or the deadline passes
// (deadline_ns < 0: no deadline). watch_keys: wake for input too;
// watch_other: for the watched descriptor as well.
void wait_until(int64_t deadline_ns, bool watch_keys, bool watch_other = false) {
    pollfd fds[3] = {{term.wake[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {watched_fd, POLLIN, 0}};
    int64_t timeout = -1;
    int64_t now = monotonic_ns();
    if (deadline_ns >= 0) timeout = deadline_ns > now ? deadline_ns - now : 0;
    if (watch_keys && term.input_length > 0) {
        int64_t esc = term.input_since + ESC_PAUSE_NS - now;
        if (esc < 0) esc = 0;
        if (timeout < 0 || esc < timeout) timeout = esc;
    }
    timespec ts{static_cast<time_t>(timeout / 1'000'000'000), static_cast<long>(timeout % 1'000'000'000)};
    nfds_t count = watch_keys ? (watch_other && watched_fd >= 0 ? 3 : 2) : 1;
    int r = ppoll(fds, count, timeout < 0 ? nullptr : &ts, nullptr);
    if (r < 0) return;
    if (fds[0].revents & POLLIN) wake_signalled = true;
    if (!watch_keys) return;
    if (count == 3 && fds[2].revents) watched_ready = true;
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
    input_quiet_until = (fds[1].revents & POLLIN) ? 0 : monotonic_ns() + INPUT_QUIET_NS;
}

void pump() {
    handle_events();
    read_input();
}

void t_present() {
    if (!term.started) return;
    pump();
    draw();
}

void t_mode_changed() { term.shown.valid = false; }

bool t_key_waiting() {
    if (!term.started) return false;
    pump();
    return !term.keys.empty();
}

double real_ms() { return static_cast<double>(monotonic_ns() - term.start_ns) / 1e6; }

// A wait for input has ended: what is slept after it counts from now.
void resume_clock() { paced_resume(term.clock, real_ms()); }

// Until a key is there or the deadline passes (deadline_ns < 0: none);
// watch_other: or the watched descriptor is readable.
void wait_for_keys(int64_t deadline_ns, bool watch_other) {
    watched_ready = false;
    for (bool waited = false;; waited = true) {
        pump();
        if (!term.keys.empty() || watched_ready || (deadline_ns >= 0 && monotonic_ns() >= deadline_ns)) {
            if (waited) resume_clock();
            return;
        }
        wait_until(deadline_ns, true, watch_other);
    }
}

void t_wait_input(int32_t ms, bool) {
    // This backend keeps the timeout even when only a key ends the caller's
    // wait: a timed wake-up now and then costs nothing.
    wait_for_keys(monotonic_ns() + static_cast<int64_t>(ms > 0 ? ms : 0) * 1'000'000, true);
}

int t_next_key_byte() {
    wait_for_keys(-1, false);
    int byte = term.keys.front();
    term.keys.pop_front();
    return byte;
}

void t_sleep_ms(int32_t ms) {
    t_present();
    if (paced_sleep(term.clock, real_ms(), ms) <= 0) return;  // an overrun made up
    int64_t deadline = term.start_ns + static_cast<int64_t>(term.clock.due_ms * 1e6);
    while (monotonic_ns() < deadline) {
        wait_until(deadline, false);
        handle_events();
    }
}

int64_t t_now_ms() { return (monotonic_ns() - term.start_ns) / 1'000'000; }
int32_t t_time_of_day() { return static_cast<int32_t>(std::time(nullptr)); }
int64_t game_time_ns() {
    return term.start_ns + static_cast<int64_t>(paced_now(term.clock, real_ms()) * 1e6);
}

void t_tone(int hz) { sound_card_tone_at(hz > 0 ? hz : 0, game_time_ns()); }
void t_silence() { sound_card_tone_at(0, game_time_ns()); }

void t_warning_bell() {
    // Only where the sound card gave no sound: a bell instead of the tones.
    if (!term.started || !sound_card_decided() || sound_card_available()) return;
    term.output += term.caps.bell;
    flush_output();
}

void leave_at_exit() { leave_terminal(); }

// A terminal without cursor addressing would get a stream of escape codes
// it cannot follow. Without a description (TERM unset or unknown) the
// built-in xterm sequences serve instead.
bool can_place_cursor(bool described, const char* type) {
    if (type && std::strcmp(type, "dumb") == 0) return false;
    return !described || terminfo_string("cup") != nullptr;
}

void t_start() {
    if (term.started) return;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "keppu: the game runs in a terminal; start it in one.\n");
        std::exit(1);
    }
    term.start_ns = monotonic_ns();
    term.clock = TERMINAL_PACE;
    tcgetattr(STDIN_FILENO, &term.saved);
    const char* type = std::getenv("TERM");
    bool described = read_capabilities();
    if (!can_place_cursor(described, type)) {
        std::fprintf(stderr, "keppu: this terminal (TERM=%s) cannot place the cursor; start the game in one that can, such as xterm.\n", type ? type : "");
        std::exit(1);
    }
    prepare_modes(described);
    if (pipe2(term.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::perror("keppu");
        std::exit(1);
    }
    term.shown = ShownScreen{};
    term.keys.clear();
    term.input_length = 0;
    query_size();
    wake_signalled = false;
    input_quiet_until = 0;
    term.started = true;
    static bool at_exit_registered = false;
    if (!at_exit_registered) {
        std::atexit(leave_at_exit);
        at_exit_registered = true;
    }
    stop_possible = 1;
    first_frame_out = false;
    install_signal_handlers();
    enter_terminal();
    term.shown.cursor_visible = 0;  // the modes just sent hide it
    // Never waited for: the first frame goes out without REP if need be.
    start_rep_probe(rep_probe, term.caps, term.output);
    flush_output();
    sound_card_prepare();
}

// Answers still due are read before the terminal is given back.
void await_rep_answers() {
    int64_t deadline = monotonic_ns() + REP_ANSWER_GRACE_NS;
    while (rep_answers_due(rep_probe) && monotonic_ns() < deadline) {
        wait_until(deadline, true);
        read_input();
    }
}

void t_stop() {
    if (!term.started) return;
    await_rep_answers();
    sound_card_stop();
    leave_terminal();
    restore_signal_handlers();
    term.started = false;
    close(term.wake[0]);
    close(term.wake[1]);
    term.wake[0] = term.wake[1] = -1;
}

}  // namespace

void terminal_use_mouse(bool on) { mouse_wanted = on; }

void terminal_watch_fd(int fd) { watched_fd = fd; }

void terminal_set_status(const std::string& text) {
    if (text == status_text) return;
    status_text = text;
    status_drawn = false;
    if (term.started) draw();
}

const ConsoleBackend TERMINAL_BACKEND = {
    .start = t_start,
    .stop = t_stop,
    .present = t_present,
    .mode_changed = t_mode_changed,
    .key_waiting = t_key_waiting,
    .next_key_byte = t_next_key_byte,
    .wait_input = t_wait_input,
    .sleep_ms = t_sleep_ms,
    .now_ms = t_now_ms,
    .time_of_day = t_time_of_day,
    .tone = t_tone,
    .silence = t_silence,
    .warning_bell = t_warning_bell,
    .keys_from = nullptr,  // one keyboard: every key counts
};
