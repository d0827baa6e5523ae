#include "calkowanie/progress_line.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include <atomic>
#include <iterator>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace calkowanie {

namespace {

constexpr auto quiet_start = std::chrono::seconds(1);
constexpr auto redraw_every = std::chrono::milliseconds(250);

// Beyond this a figure says nothing useful: nobody waits a year.
constexpr double one_year = 365.0 * 24 * 3600;
// When the terminal does not say.
constexpr std::size_t usual_width = 80;

bool stderr_is_terminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// Asked at every redraw, since the window may be narrowed during a run.
std::size_t terminal_width()
{
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) &&
        info.dwSize.X > 0) {
        return static_cast<std::size_t>(info.dwSize.X);
    }
#else
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
#endif
    return usual_width;
}

// Whether "erase to the end of the screen" (ESC [ J) is understood.  It also
// clears the tail of a line that a narrowed terminal has rewrapped onto the
// next row, which blanks written over the line cannot reach.
bool erases_below()
{
#ifdef _WIN32
    // Not without asking the console for escape sequences; blanks do there.
    return false;
#else
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
#endif
}

std::string days_text(long long days)
{
    return std::to_string(days) + (days == 1 ? " dzien" : " dni");
}

std::string duration_text(double seconds)
{
    const auto whole = static_cast<long long>(seconds + 0.5);
    if (whole < 1) {
        return "mniej niz 1 s";
    }
    if (whole < 60) {
        return std::to_string(whole) + " s";
    }
    if (whole < 3600) {
        return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    }
    if (whole < 24 * 3600) {
        return std::to_string(whole / 3600) + " h " + std::to_string(whole / 60 % 60) + " min";
    }
    return days_text(whole / (24 * 3600)) + " " + std::to_string(whole / 3600 % 24) + " h";
}

void write_text(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// What blanks the line drawn last, ready for a signal handler, which may
// only write bytes prepared beforehand: its length is 0 while nothing shows.
char blanking[600];
std::atomic<std::size_t> blanking_length{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

void prepare_blanking(const std::string& text)
{
    blanking_length.store(0);
    const std::size_t length = std::min(text.size(), sizeof blanking);
    std::copy_n(text.data(), length, blanking);
    blanking_length.store(length);
}

#ifdef _WIN32
void blank_now()
{
    if (const std::size_t length = blanking_length.exchange(0)) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), blanking, static_cast<DWORD>(length), &written,
                  nullptr);
    }
}

BOOL WINAPI end_on_ctrl_c(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    blank_now();
    // What the console's own handler ends a program with; other threads are
    // in the middle of the sum, so nothing is flushed or destroyed on the way.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

void watch_signals()
{
    SetConsoleCtrlHandler(end_on_ctrl_c, TRUE);
}

void stop_watching_signals()
{
    SetConsoleCtrlHandler(end_on_ctrl_c, FALSE);
}
#else
constexpr int ending_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction actions_before[std::size(ending_signals)];

extern "C" void blank_and_pass_on(int signal_number)
{
    if (const std::size_t length = blanking_length.exchange(0)) {
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, blanking, length);
    }
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        if (ending_signals[i] == signal_number) {
            sigaction(signal_number, &actions_before[i], nullptr);
        }
    }
    // Delivered as soon as this handler returns, to the action before.
    ::raise(signal_number);
}

void watch_signals()
{
    struct sigaction blanking_action {};
    blanking_action.sa_handler = blank_and_pass_on;
    sigemptyset(&blanking_action.sa_mask);
    for (const int s : ending_signals) {
        sigaddset(&blanking_action.sa_mask, s);
    }
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        sigaction(ending_signals[i], nullptr, &actions_before[i]);
        // A signal the user had ignored (nohup) stays ignored.
        if (actions_before[i].sa_handler != SIG_IGN) {
            sigaction(ending_signals[i], &blanking_action, nullptr);
        }
    }
}

void stop_watching_signals()
{
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        sigaction(ending_signals[i], &actions_before[i], nullptr);
    }
}
#endif

}  // namespace

std::string progress_text(double done, double seconds_left, std::size_t room)
{
    const std::string percent = std::to_string(static_cast<int>(done * 100)) + "%";
    const bool very_long = !(seconds_left < one_year);
    const std::string left = very_long ? "ponad rok" : duration_text(seconds_left);
    const std::string told =
        very_long ? "zostalo bardzo dlugo (ponad rok)" : "zostalo okolo " + left;
    const std::string texts[] = {
        "liczenie: " + percent + ", " + told,
        percent + ", " + told,
        percent + ", " + left,
        percent,
    };
    for (const std::string& text : texts) {
        if (text.size() <= room) {
            return text;
        }
    }
    return percent.substr(0, room);
}

progress_line::progress_line()
    : active_(stderr_is_terminal()), erases_below_(erases_below()), start_(clock::now()),
      next_draw_(start_ + quiet_start)
{
#ifndef _WIN32
    if (!active_) {
        return;
    }
#endif
    watch_signals();
}

progress_line::~progress_line()
{
#ifndef _WIN32
    if (!active_) {
        return;
    }
#endif
    stop_watching_signals();
    blanking_length.store(0);
}

void progress_line::update(std::uint64_t done_steps, double expected)
{
    if (!active_) {
        return;
    }
    const auto now = clock::now();
    if (now < next_draw_) {
        return;
    }
    next_draw_ = now + redraw_every;

    // The count is only an estimate of the samples: never claim to be done.
    const double done = std::min(static_cast<double>(done_steps) / expected, 0.99);
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double left = elapsed * (1.0 - done) / std::max(done, 1e-9);

    // The last column is left free: some terminals wrap as soon as it is
    // written, and a wrapped line cannot be overwritten from its start.
    const std::size_t room = terminal_width() - 1;
    const std::string text = progress_text(done, left, room);
    // The cursor stays at the start of the line, where a terminal that
    // rewraps on narrowing keeps it, and where the next redraw begins.
    std::string line = '\r' + text;
    if (erases_below_) {
        line += "\x1b[J";
    } else {
        // Blanks cover what is left of a longer line drawn before.
        line.append(std::min(shown_width_, room) - std::min(shown_width_, text.size()), ' ');
    }
    write_text(line + '\r');
    shown_width_ = text.size();
    prepare_blanking(erasing_text());
}

std::string progress_line::erasing_text() const
{
    if (erases_below_) {
        return "\r\x1b[J";
    }
    return '\r' + std::string(std::min(shown_width_, terminal_width() - 1), ' ') + '\r';
}

void progress_line::erase()
{
    if (shown_width_ == 0) {
        return;
    }
    blanking_length.store(0);
    write_text(erasing_text());
    shown_width_ = 0;
}

}  // namespace calkowanie
