// A line on standard error that shows how far a long computation has got.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace calkowanie {

// The line's text for a run `done` (0 to 1) of the way through with about
// `seconds_left` to go: the fullest of its forms, from "liczenie: 42%,
// zostalo okolo 3 dni 4 h" down to "42%", that fits in `room` columns (cut
// when none does).  Beyond a year the time left is only said to be very long.
std::string progress_text(double done, double seconds_left, std::size_t room);

class progress_line {
public:
    // Active only when standard error is a terminal: piped and redirected
    // runs get nothing on standard error.  While it lives, a signal that
    // ends the program (Ctrl+C, termination, hang-up) blanks the line first,
    // then takes its course as before, so that the shell sees the signal's
    // status (130 for Ctrl+C); on Windows Ctrl+C blanks it and ends the
    // program with STATUS_CONTROL_C_EXIT, as the console's own handler would.
    progress_line();
    ~progress_line();

    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;

    bool active() const { return active_; }

    // `done` of about `expected` steps of work taken so far (the samples of
    // a run, or of all the runs of a command).  Cheap unless it is time to
    // redraw: the line appears once the work has lasted about a second, then
    // changes a few times a second.  It is kept within the terminal's width,
    // shortened rather than wrapped; the time left is told in seconds up to
    // days, and beyond a year as very long.
    void update(std::uint64_t done, double expected);

    // Blanks the line, so that the screen goes on as if it had never been.
    void erase();

    // Whether the line is on the screen now.
    bool shown() const { return shown_width_ != 0; }

private:
    using clock = std::chrono::steady_clock;

    std::string erasing_text() const;

    bool active_;
    bool erases_below_;
    clock::time_point start_;
    clock::time_point next_draw_;
    std::size_t shown_width_ = 0;
};

}  // namespace calkowanie
