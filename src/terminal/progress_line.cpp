#include "calkowanie/progress_line.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include <atomic>

#ifdef _WIN32
#include <mutex>

#include <io.h>
#include <windows.h>
#else
#include "calkowanie/ending_signals.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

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

#ifdef _WIN32
// The console's control handler runs on a thread of its own, beside the one
// that writes the line, which the C runtime may write a piece at a time: the
// handler takes this to let a line being written be whole before blanking it.
std::mutex writing;
#endif

void write_text(const std::string& text)
{
#ifdef _WIN32
    const std::lock_guard<std::mutex> whole(writing);
#endif
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Texts ready for a signal handler, which may only write bytes prepared
// beforehand; a length of 0 means nothing to write.  Each is written at
// most once.
template <std::size_t size>
void prepare(char (&buffer)[size], std::atomic<std::size_t>& length, const std::string& text)
{
    length.store(0);
    const std::size_t kept = std::min(text.size(), size);
    std::copy_n(text.data(), kept, buffer);
    length.store(kept);
}

// What blanks the line drawn last (nothing while no line shows).
char blanking[600];
std::atomic<std::size_t> blanking_length{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// The line Ctrl+C writes after the blanking (nothing while no note is set,
// or once the run is over).
char interrupt_note[200];
std::atomic<std::size_t> interrupt_note_length{0};

// Safe in a signal handler (and, on Windows, beside threads in the middle
// of the sum).
void write_prepared(const char* text, std::atomic<std::size_t>& length)
{
    if (const std::size_t size = length.exchange(0)) {
#ifdef _WIN32
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(size), &written,
                  nullptr);
#else
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, size);
#endif
    }
}

#ifdef _WIN32
BOOL WINAPI end_on_ctrl_c(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    // Held until the process ends: no line is written after the blanking.
    writing.lock();
    write_prepared(blanking, blanking_length);
    if (event == CTRL_C_EVENT) {
        write_prepared(interrupt_note, interrupt_note_length);
    }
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
void blank_before_the_end(int signal_number)
{
    write_prepared(blanking, blanking_length);
    if (signal_number == SIGINT) {
        write_prepared(interrupt_note, interrupt_note_length);
    }
}

// One line at a time (a run's), on the main thread.
std::optional<ending_signal_cleanup> blanking_on_signal;

void watch_signals()
{
    blanking_on_signal.emplace(blank_before_the_end);
}

void stop_watching_signals()
{
    blanking_on_signal.reset();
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
    interrupt_note_length.store(0);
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
    // Ready before the line shows, so that a signal at any moment blanks it,
    // and whatever of a longer line drawn before may still be there.
    shown_width_ = std::max(shown_width_, text.size());
    prepare(blanking, blanking_length, erasing_text());
    write_text(line + '\r');
    shown_width_ = text.size();
}

std::string progress_line::erasing_text() const
{
    if (erases_below_) {
        return "\r\x1b[J";
    }
    return '\r' + std::string(std::min(shown_width_, terminal_width() - 1), ' ') + '\r';
}

void progress_line::say_on_interrupt(const std::string& line)
{
    if (active_) {
        // From the start of the row, over anything the terminal echoed there.
        prepare(interrupt_note, interrupt_note_length, '\r' + line + '\n');
    }
}

void progress_line::erase()
{
    interrupt_note_length.store(0);
    if (shown_width_ == 0) {
        return;
    }
    blanking_length.store(0);
    write_text(erasing_text());
    shown_width_ = 0;
}

}  // namespace calkowanie
