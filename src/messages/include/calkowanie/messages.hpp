// Every error and warning line the program writes to standard error, in
// Polish (lowercase), in one place, so that each message has one text
// whichever part of the program finds the fault, at the console and in the
// web page alike.  Each function returns the whole line, without its
// newline.
//
// The texts are written here with real Polish letters.  The console shows
// them in plain ASCII, the letters folded (ą to a, ł to l): that is the
// spelling the program starts with.  The web page, read outside any
// console, chooses the real letters (set_spelling).
//
// Arguments named quoted_* are shown as they are given: the callers quote
// what was typed with quoted() (answer.hpp), so that every message shows a
// typed word the same safe way.  `what` names the answer or argument at
// fault ("poczatek przedzialu", "liczba watkow").
//
// Not here: the dialogue's questions and result line and the command line's
// report, help and progress line, which go to standard output or are not
// faults, and each of which has one user.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace calkowanie::messages {

// How the texts made from now on are spelled, in the whole program: plain
// ASCII for the console (the default), or with the real letters.
enum class spelling { console, letters };
void set_spelling(spelling chosen);
spelling current_spelling();

// `text` written with real letters, in the chosen spelling.
std::string spelled(std::string_view text);
// `text` with its Polish letters folded to ASCII, and π written pi.
std::string folded(std::string_view text);

// The three answers of the dialogue (A, B and N of the command line), as the
// messages name them: "poczatek przedzialu" at the console.
enum class asked { lower_limit, upper_limit, count };
std::string name_of(asked answer);

// An answer or a numeric argument that is no number to take.
std::string input_ended(const std::string& what);
std::string input_unreadable(const std::string& what);
std::string not_a_number(const std::string& what, const std::string& quoted_word);
std::string out_of_range(const std::string& what, const std::string& quoted_word);
std::string decimal_comma(const std::string& what, const std::string& quoted_word);
std::string too_long(const std::string& what, const std::string& quoted_word,
                     std::size_t longest);
std::string divides_by_zero(const std::string& what, const std::string& quoted_word);
std::string pi_multiple_undecided(const std::string& what, const std::string& quoted_word);
// Only the quoted word, for a fault with no words of its own.
std::string at_fault(const std::string& what, const std::string& quoted_word);

// Words left on an answer's line: a number with blanks in it (spaced, as
// typed, and joined, as it should be), or more than one number.
std::string spaced_number(const std::string& what, const std::string& quoted_typed,
                          const std::string& joined, const std::string& spaced);
std::string words_after(const std::string& what, const std::string& quoted_last,
                        const std::string& quoted_left);

// Runs that have no honest area to show.  The numbers are shown by the
// caller (quoted, or plain where a limit is suggested).
std::string limits_not_finite(const std::string& quoted_a, const std::string& quoted_b);
std::string limits_reversed(const std::string& quoted_a, const std::string& quoted_b,
                            const std::string& a, const std::string& b);
std::string range_too_wide(const std::string& quoted_a, const std::string& quoted_b);
std::string count_not_finite(const std::string& quoted_n);
std::string count_not_positive(const std::string& quoted_n);
std::string count_too_small(const std::string& quoted_n, const std::string& quoted_b);
// The rule has a midpoint below b, but the loop's first point a + h/2 rounds
// to b or past it: the loop takes no sample, --exact-sum can.
std::string loop_without_sample(const std::string& quoted_n, const std::string& quoted_b);
std::string step_stalls(const std::string& step);
// Work that cannot end within a day; `instead` says what to type.
std::string longer_than_a_day(const std::string& samples, const std::string& least_time,
                              unsigned threads, const std::string& instead);
std::string instead_larger_tolerance();
std::string instead_count_at_most(const std::string& count);

// The command line's usage; help_pointer() is added to each of these.
std::string not_a_whole_number(const std::string& what, const std::string& quoted_word,
                               const std::string& least, const std::string& most);
std::string option_needs_value(const std::string& option);
std::string option_ambiguous(const std::string& quoted_option);
std::string option_unknown(const std::string& quoted_option);
std::string option_takes_no_value(const std::string& quoted_option);
std::string option_letter_unknown(const std::string& quoted_letter,
                                  const std::string& quoted_word);
std::string tolerance_underflows(const std::string& quoted_word);
std::string tolerance_not_positive(const std::string& quoted_word);
std::string argument_extra(const std::string& quoted_word);
std::string argument_missing(const std::string& what);
std::string digits_and_shortest();
std::string json_and_digits();
std::string help_pointer();
// A tolerance that no count can be shown to meet: `least` is the least
// bound any count gives and `at_count` about where (both empty when none is
// known); with the exact sum the rounding is its own one unit.
std::string tolerance_out_of_reach(const std::string& tolerance, const std::string& least,
                                   const std::string& at_count, bool exact_sum);
// The bound said the result would be within the tolerance, and it was not.
std::string tolerance_missed(const std::string& error, const std::string& tolerance);
// An exact sum that would take too many steps (points or half-turns).
std::string exact_sum_too_long(const std::string& count, const std::string& steps);
// --steps lists the loop of one run: not the rows of --table, nor the
// exact sum, which has no loop.
std::string steps_of_one_loop();
// A loop too long to list step by step (`most` samples at the most).
std::string steps_too_long(const std::string& samples, const std::string& most);
// --exact-sum with more subintervals than it can take.
std::string exact_sum_count_too_large(const std::string& quoted_n, const std::string& most,
                                      const std::string& least_step);
// More threads asked for than the process may use: a warning, the run goes on.
std::string threads_cut(unsigned asked, unsigned usable);

// The sine could not decide the rounding of |sin x| (calkowanie::sine_undecided);
// `argument` is x as a hexadecimal double.
std::string sine_undecided(const std::string& argument);

// The dialogue's run ended by Ctrl+C: the line under its result heading.
std::string run_interrupted();

// Output that could not be written.
std::string result_not_written();
std::string file_not_written(const std::string& quoted_file, const std::error_code& error);
// A picture's target refused as such: write-protected (read-only), and a
// folder where the new file beside it cannot be made.
std::string file_write_protected(const std::string& quoted_file);
std::string file_not_made_in(const std::string& quoted_file, const std::string& quoted_folder,
                             const std::error_code& error);

}  // namespace calkowanie::messages
