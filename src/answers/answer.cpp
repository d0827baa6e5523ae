#include "calkowanie/answer.hpp"

#include "calkowanie/messages.hpp"
#include "decimal_word.hpp"
#include "pi_multiple.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <string>
#include <system_error>

namespace calkowanie {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_number(std::string_view s, char point)
{
    return split_decimal(s, point).has_value();
}

// "2,5" is a number written with a decimal comma; "4," is not.
bool has_decimal_comma(std::string_view word)
{
    const std::size_t comma = word.find(',');
    return comma != std::string_view::npos && comma + 1 < word.size() &&
           is_digit(word[comma + 1]) && is_number(word, ',');
}

// from_chars refuses a leading '+', and reports underflow and overflow alike
// as out of range, where formatted extraction takes an underflow as zero.
bool convert(std::string_view text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') {
        ++first;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        value = std::strtod(std::string(text).c_str(), nullptr);
        return !std::isinf(value);
    }
    return ec == std::errc{} && end == last;
}

// The first `limit` bytes of `text`, or fewer so that no UTF-8 letter is cut
// in two.  Bytes that are not UTF-8 are cut where they fall.
std::size_t cut_at_letter(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text.size();
    }
    constexpr std::size_t longest_tail = 3;
    for (std::size_t back = 0; back <= longest_tail && back < limit; ++back) {
        const auto c = static_cast<unsigned char>(text[limit - back]);
        if ((c & 0xc0) != 0x80) {
            return limit - back;
        }
    }
    return limit;
}

// The length of the well-formed UTF-8 letter at text[at] (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF), or 0 when there is
// none there or it is a C1 control character (U+0080 to U+009F), which some
// terminals obey as ESC sequences.
std::size_t printable_letter_length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        if (lead == 0xc2) {
            low = 0xa0;  // past the C1 controls
        }
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string quoted(std::string_view text, std::size_t longest)
{
    static const char hex[] = "0123456789abcdef";
    const std::size_t shown = cut_at_letter(text, longest);
    const std::string_view part = text.substr(0, shown);
    std::string out = "\"";
    for (std::size_t i = 0; i < shown;) {
        const auto c = static_cast<unsigned char>(part[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Whole letters of UTF-8 are shown as they are; control bytes, and
        // bytes that are no letter, are shown, not sent to the terminal.
        if (const std::size_t letter = printable_letter_length(part, i)) {
            out.append(part.substr(i, letter));
            i += letter;
            continue;
        }
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xf];
        ++i;
    }
    if (shown < text.size()) {
        out += "...";
    }
    return out + "\"";
}

answer parse_answer(std::string_view word)
{
    answer result;
    result.text = word.substr(0, answer_length_limit + 1);
    if (word.size() > answer_length_limit) {
        result.problem = answer_problem::too_long;
    } else if (is_number(word, '.')) {
        if (!convert(word, result.value)) {
            result.problem = answer_problem::out_of_range;
        }
    } else if (const pi_multiple pi = read_pi_multiple(word); pi.outcome != pi_reading::not_pi) {
        result.in_pi = true;
        result.value = pi.value;
        if (pi.outcome == pi_reading::out_of_range) {
            result.problem = answer_problem::out_of_range;
        } else if (pi.outcome == pi_reading::division_by_zero) {
            result.problem = answer_problem::division_by_zero;
        } else if (pi.outcome == pi_reading::undecided) {
            result.problem = answer_problem::rounding_undecided;
        }
    } else if (has_decimal_comma(word)) {
        result.problem = answer_problem::decimal_comma;
    } else {
        result.problem = answer_problem::not_a_number;
    }
    return result;
}

answer read_answer(std::istream& in)
{
    const std::istream::sentry skip_blanks(in);
    if (!skip_blanks) {
        answer result;
        result.problem = answer_problem::end_of_input;
        return result;
    }
    const std::locale loc = in.getloc();
    std::string word;
    for (int c = in.peek(); word.size() <= answer_length_limit &&
                            c != std::char_traits<char>::eof() &&
                            !std::isspace(static_cast<char>(c), loc);
         c = in.peek()) {
        word.push_back(static_cast<char>(in.get()));
    }
    return parse_answer(word);
}

answer read_answer_from_standard_input()
{
    answer result = read_answer(std::cin);
    // std::cin reads through stdin, whose error flag is the only place that
    // tells a failed read from the end of the input.
    if (std::cin.eof() && std::ferror(stdin)) {
        result = answer{};
        result.problem = answer_problem::read_failed;
    }
    return result;
}

std::string describe_problem(const std::string& what, const answer& bad)
{
    switch (bad.problem) {
    case answer_problem::end_of_input:
        return messages::input_ended(what);
    case answer_problem::read_failed:
        return messages::input_unreadable(what);
    case answer_problem::not_a_number:
        return messages::not_a_number(what, quoted(bad.text));
    case answer_problem::out_of_range:
        return messages::out_of_range(what, quoted(bad.text));
    case answer_problem::decimal_comma:
        return messages::decimal_comma(what, quoted(bad.text));
    case answer_problem::too_long:
        return messages::too_long(what, quoted(bad.text), answer_length_limit);
    case answer_problem::division_by_zero:
        return messages::divides_by_zero(what, quoted(bad.text));
    case answer_problem::rounding_undecided:
        return messages::pi_multiple_undecided(what, quoted(bad.text));
    case answer_problem::none:
        break;
    }
    return messages::at_fault(what, quoted(bad.text));
}

}  // namespace calkowanie
