/*
 * Compares the whole progress text, character for character, for a run at a fraction of 0.42. One
 * table varies the seconds left at a fixed room of 79, and the other varies the room at a fixed
 * time left.
 */
#include "calkowanie/progress_line.hpp"

#include <gtest/gtest.h>

using namespace calkowanie;

namespace {

constexpr double day = 24 * 3600;

struct time_case {
    double seconds_left;
    const char* text;
};

// The rows sit at the edges between units, and what is left below the smaller unit is dropped, not
// rounded: day - 1 is 86399 s and gives 23 h 59 min.
constexpr time_case time_cases[] = {
    {0.4, "liczenie: 42%, zostalo okolo mniej niz 1 s"},
    {59.4, "liczenie: 42%, zostalo okolo 59 s"},
    {3599, "liczenie: 42%, zostalo okolo 59 min 59 s"},
    {3600 + 60 * 59 + 29, "liczenie: 42%, zostalo okolo 1 h 59 min"},
    {day - 1, "liczenie: 42%, zostalo okolo 23 h 59 min"},
    {day, "liczenie: 42%, zostalo okolo 1 dzien 0 h"},
    {3 * day + 4 * 3600, "liczenie: 42%, zostalo okolo 3 dni 4 h"},
    {364 * day + 23 * 3600, "liczenie: 42%, zostalo okolo 364 dni 23 h"},
    {365 * day, "liczenie: 42%, zostalo bardzo dlugo (ponad rok)"},
    // 1180782 hours, the figure a run of days once showed.
    {1180782 * 3600.0, "liczenie: 42%, zostalo bardzo dlugo (ponad rok)"},
    {1e300, "liczenie: 42%, zostalo bardzo dlugo (ponad rok)"},
};

TEST(ProgressText, TellsTheTimeLeftInUnitsThatReadWell)
{
    for (const auto& c : time_cases) {
        EXPECT_EQ(progress_text(0.42, c.seconds_left, 79), c.text);
    }
}

// After the first row, each room down to 2 is one column short of the text above it, so it forces
// the next shorter form: 37 is too little for 38 columns.
struct room_case {
    std::size_t room;
    const char* text;
};

// "liczenie: 42%, zostalo okolo 3 dni 4 h" is 38 columns wide.
constexpr room_case room_cases[] = {
    {38, "liczenie: 42%, zostalo okolo 3 dni 4 h"},
    {37, "42%, zostalo okolo 3 dni 4 h"},
    {27, "42%, 3 dni 4 h"},
    {13, "42%"},
    {2, "42"},
    {0, ""},
};

TEST(ProgressText, ShortensTheLineToTheRoomThereIs)
{
    for (const auto& c : room_cases) {
        EXPECT_EQ(progress_text(0.42, 3 * day + 4 * 3600, c.room), c.text) << c.room;
    }
}

}  // namespace
