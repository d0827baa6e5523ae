// Words typed after the last answer on its line.  "1 000" is how Polish
// writes a thousand, and read word by word it would be 1 with "000" lost;
// "0 1 4 5" answers a fourth question nobody asked.  Either way the user
// meant something else, so the words are not dropped in silence.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace calkowanie {

// Reads the rest of the current line, through its end; keeps at most
// answer_length_limit bytes of it.
std::string read_rest_of_line(std::istream& in);

// The line for standard error when `rest` (the rest of the line after the
// answer `last`) holds more than blanks; `what` names the answer.  Digit
// groups of three after a short whole number are taken for thousands.
std::optional<std::string> refuse_words_left(const std::string& what, const std::string& last,
                                             const std::string& rest);

}  // namespace calkowanie
