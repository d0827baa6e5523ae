// Numbers as the command line writes them.
#pragma once

#include <string>

namespace calkowanie {

struct number_format {
    // Significant digits, 1 to 17, as std::cout writes a double with this
    // precision (6 is what the dialogue prints).
    int digits = 6;
    // Instead: the shortest text that reads back as the same double.
    bool shortest = false;
    // --digits given: exactly `digits` significant digits, trailing zeros
    // kept (0.460, not 0.46); else as the dialogue prints, without them.
    bool exact = false;
};

std::string format_number(double value, const number_format& format);

// The format for an estimate and the true area shown side by side: with the
// default digits, enough of them to show where the two differ, and one more.
// `numbers` itself for --digits and --shortest.
number_format telling_apart(double estimate, double area, const number_format& numbers);

std::string shortest_text(double value);

// 17 significant digits, enough for any double to read back unchanged;
// "null" for infinities and NaN, which JSON has no numbers for.
std::string json_number(double value);

// A count as typed: whole counts in full (1000000000000, not 1e+12).
std::string count_text(double count);

}  // namespace calkowanie
