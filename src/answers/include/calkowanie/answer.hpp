// One answer of the dialogue (or one number on the command line) as a real
// number.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace calkowanie {

enum class answer_problem {
    none,
    end_of_input,
    read_failed,
    not_a_number,
    out_of_range,
    decimal_comma,
    too_long,
    division_by_zero,    // "pi/0"
    rounding_undecided,  // see read_pi_multiple
};

struct answer {
    double value = 0.0;
    answer_problem problem = answer_problem::none;
    // What was typed for this answer, kept to quote it back to the user; for
    // an answer that is too long, only its first answer_length_limit + 1 bytes.
    std::string text;
    // Typed as a multiple of pi ("pi/2"): the text says more than the value.
    bool in_pi = false;
};

// Far beyond any real number (a double needs at most a few dozen digits), yet
// small enough that an endless stream of digits costs no memory to refuse.
constexpr std::size_t answer_length_limit = 4096;

// Parses one whole word: an optional sign, digits with an optional decimal
// point and an optional exponent ("e" or "E", an optional sign, digits), and
// nothing else.  Text stuck to a number ("1x", "3.0.1", "0x10") makes the
// whole word not a number; a decimal comma followed by a digit ("2,5") is
// told apart, to suggest the point.  "nan" and "inf" are not numbers here.
// A multiple of pi ("pi", "-3pi/4", "2*pi", "0.5PI"; see pi_multiple.hpp) is
// the double nearest its value.
answer parse_answer(std::string_view word);

// Skips blanks (spaces, tabs, line ends), reads the next word, the whole run
// of non-blank characters, and parses it.  At most answer_length_limit + 1
// bytes are read: a longer word is refused as too long with the rest left
// unread.  No input before the word is the end of input.
answer read_answer(std::istream& in);

// read_answer on std::cin, with a failed read of standard input (a
// directory, a device error) told apart from its end.
answer read_answer_from_standard_input();

// Enough of a bad answer to recognise it; longer ones are cut with "...".
constexpr std::size_t quote_length_limit = 40;

// Text typed by the user, in double quotes, safe to print: control bytes and
// bytes that are no whole UTF-8 letter shown as \xNN, and a text longer than
// `longest` bytes cut (at a letter's boundary) with "...".  A file's name is
// worth showing whole: it may be given a longer limit.
std::string quoted(std::string_view text, std::size_t longest = quote_length_limit);

// One line for standard error naming the answer (`what`) and its problem.
std::string describe_problem(const std::string& what, const answer& bad);

}  // namespace calkowanie
