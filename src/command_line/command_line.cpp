// Parsing with getopt_long, which both the C library here and MinGW-w64's
// have, so the program needs nothing beyond a compiler to build: GNU-style
// options (-d 3, -d3, --digits 3, --digits=3, --dig 3, grouped flags -es, "--"
// before arguments).  Arguments and options may come in any order, and a
// number that starts with a minus sign ("-1", "-.5", "-pi/2") is an argument, not an
// option, as GNU seq has it.  getopt_long's own messages are English and
// differ between the two libraries, so it is kept quiet and every way of
// going wrong is told here in Polish.
#include "calkowanie/command_line.hpp"
#include "calkowanie/command_line.hpp"

#include "calkowanie/answer.hpp"
#include "calkowanie/messages.hpp"

#include <getopt.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calkowanie {

namespace {

constexpr int most_digits = 17;
// A count above the processors the process may use is cut to them later,
// with a warning, so this bound does not limit any run: it only tells a slip
// (-j 1e9) from a request, as bad usage.  Any bound far above real machines
// serves; 4096 is a round power of two past the largest ones in common use.
constexpr double most_threads = 4096;

struct usage_error {
    std::string line;
};

[[noreturn]] void refuse(std::string line)
{
    throw usage_error{std::move(line)};
}

answer checked_number(const std::string& word, const std::string& name)
{
    answer got = parse_answer(word);
    if (got.problem != answer_problem::none) {
        refuse(describe_problem(name, got));
    }
    return got;
}

double number_argument(const std::string& word, const char* name)
{
    return checked_number(word, name).value;
}

// A whole number from `least` to `most`, for --digits and --threads.
double whole_argument(const std::string& word, const char* name, double least, double most)
{
    const double value = number_argument(word, name);
    if (value != std::floor(value) || value < least || value > most) {
        refuse(messages::not_a_whole_number(name, quoted(word), shortest_text(least),
                                            shortest_text(most)));
    }
    return value;
}

// The options: long name, whether a value follows, and the short letter.
constexpr option long_options[] = {
    {"digits", required_argument, nullptr, 'd'},
    {"shortest", no_argument, nullptr, 's'},
    {"error", no_argument, nullptr, 'e'},
    {"table", no_argument, nullptr, 't'},
    {"tolerance", required_argument, nullptr, 'T'},
    {"threads", required_argument, nullptr, 'j'},
    {"json", no_argument, nullptr, 'J'},
    {"exact-sum", no_argument, nullptr, 'x'},
    {"plot", required_argument, nullptr, 'P'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// "+": stop at the first argument, which the loop below takes itself;
// ":": a missing value is told apart from an unknown option.
constexpr const char* short_options = "+:d:seT:tj:xhV";

// A numeral with a nonzero digit in its mantissa: what reads as 0 only by
// underflowing ("1e-400").
bool is_nonzero_numeral(std::string_view word)
{
    const std::size_t mantissa_end = word.find_first_of("eE");
    return word.substr(0, mantissa_end).find_first_of("123456789") != std::string_view::npos;
}

bool is_argument(std::string_view word)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (word.size() < 2 || word[0] != '-') {
        return true;
    }
    const auto pi_start = [](char p, char i) {
        return (p == 'p' || p == 'P') && (i == 'i' || i == 'I');
    };
    return digit(word[1]) || (word.size() > 2 && word[1] == '.' && digit(word[2])) ||
           (word.size() > 2 && pi_start(word[1], word[2]));
}

// The long options a word names, as getopt_long matches them: the exact name,
// else every option the word is the start of.
std::vector<const option*> options_named(std::string_view word)
{
    const std::string_view name = word.substr(2, word.find('=') - 2);
    std::vector<const option*> found;
    for (const option* o = long_options; o->name != nullptr; ++o) {
        if (name == o->name) {
            return {o};
        }
        if (!name.empty() && std::string_view(o->name).substr(0, name.size()) == name) {
            found.push_back(o);
        }
    }
    return found;
}

// The option's name as it was typed: "--dig" of "--dig=3", "-d" of "-sd".
std::string typed_name(std::string_view word, int letter)
{
    if (word.substr(0, 2) == "--") {
        return std::string(word.substr(0, word.find('=')));
    }
    return std::string("-") + static_cast<char>(letter);
}

// The name is a known option's or the start of one: nothing to quote.
[[noreturn]] void refuse_missing_value(std::string_view word, int letter)
{
    refuse(messages::option_needs_value(typed_name(word, letter)));
}

bool is_short_option(int letter)
{
    return letter > 0 && letter != ':' && letter != '+' &&
           std::strchr(short_options, letter) != nullptr;
}

// What went wrong with `word`, the option getopt_long refused.
[[noreturn]] void refuse_option(std::string_view word, int letter)
{
    if (word.substr(0, 2) == "--") {
        const auto named = options_named(word);
        if (named.size() > 1) {
            refuse(messages::option_ambiguous(quoted(word)));
        }
        if (named.empty()) {
            refuse(messages::option_unknown(quoted(word)));
        }
        if (named.front()->has_arg == no_argument) {
            refuse(messages::option_takes_no_value(quoted(word)));
        }
        refuse_missing_value(word, letter);
    }
    // The letter that is no option, found here: the C libraries do not agree
    // on what optopt holds for one ("-e-1" gives '-' in one, 0 in another).
    for (std::size_t at = 1; at < word.size(); ++at) {
        const char c = word[at];
        if (!is_short_option(static_cast<unsigned char>(c))) {
            letter = static_cast<unsigned char>(c);
            break;
        }
        const char* const known = std::strchr(short_options, c);
        if (known[1] == ':') {
            break;  // the rest of the word is its value
        }
    }
    if (is_short_option(letter)) {
        refuse_missing_value(word, letter);
    }
    const std::string unknown = std::string("-") + static_cast<char>(letter);
    if (word == unknown) {
        refuse(messages::option_unknown(quoted(word)));
    }
    // A letter inside a group ("-e-1", "-sx"): the letter, and where it was.
    refuse(messages::option_letter_unknown(quoted(unknown.substr(1)), quoted(word)));
}

// An option's value, whole: optarg is a C string, cut at a NUL that a word
// handed over by a caller other than the system (the web module) may hold,
// so the value is read from its word, `word` itself or the one after it.  An
// empty value ("--digits=", -d '') is no value at all.
std::string option_value(const std::vector<std::string>& words, std::string_view word,
                         int letter)
{
    // Inside the word, or at its end ("--plot=").
    const std::less_equal<const char*> not_after;
    const bool inside =
        not_after(word.data(), optarg) && not_after(optarg, word.data() + word.size());
    const std::string_view value =
        inside ? word.substr(static_cast<std::size_t>(optarg - word.data())) : words[optind - 1];
    if (value.empty()) {
        refuse_missing_value(word, letter);
    }
    return std::string(value);
}

// A NUL in an option's name or letters, where getopt_long would stop
// reading the word (no word from the system holds one; the web module's
// words may): the option is refused as it stands, NUL and all.
bool nul_in_option(std::string_view word)
{
    const std::size_t nul = word.find('\0');
    if (nul == std::string_view::npos) {
        return false;
    }
    if (word.substr(0, 2) == "--") {
        return nul < word.find('=');
    }
    for (std::size_t at = 1; at < nul; ++at) {
        const auto letter = static_cast<unsigned char>(word[at]);
        if (is_short_option(letter) && std::strchr(short_options, letter)[1] == ':') {
            return false;  // the rest of the word is its value
        }
    }
    return true;
}

// getopt_long keeps its place between calls, also inside a group of letters
// ("-sx", refused at its x): each parse starts it afresh, so that one
// process may parse many command lines.  optind = 0 asks for that in the
// GNU, musl and BSD (MinGW-w64) libraries alike, and a call given no words
// takes it, leaving optind at 1.
void restart_getopt()
{
    char name[] = "calkowanie";
    char* const no_words[] = {name, nullptr};
    optind = 0;
    getopt_long(1, no_words, short_options, long_options, nullptr);
}

struct option_values {
    std::optional<std::string> digits;
    std::optional<std::string> tolerance;
    std::optional<std::string> threads;
    std::string plot;
    std::vector<std::string> numbers;
};

// A, B and N (or A and B, and T), in the dialogue's words.
void read_numbers(const option_values& values, command_line_request& request)
{
    using messages::asked;
    // The answer's name with the letter that stands for it in the usage.
    const std::string names[] = {messages::name_of(asked::lower_limit) + " (A)",
                                 messages::name_of(asked::upper_limit) + " (B)",
                                 messages::name_of(asked::count) + " (N)"};
    std::size_t wanted = 3;
    if (values.tolerance) {
        const std::string& typed = *values.tolerance;
        const double tolerance = number_argument(typed, "tolerancja");
        if (tolerance == 0.0 && is_nonzero_numeral(typed)) {
            refuse(messages::tolerance_underflows(quoted(typed)));
        }
        if (!(tolerance > 0.0)) {
            refuse(messages::tolerance_not_positive(quoted(typed)));
        }
        request.tolerance = tolerance;
        wanted = 2;
    }
    if (values.numbers.size() > wanted) {
        refuse(messages::argument_extra(quoted(values.numbers[wanted])));
    }
    if (values.numbers.size() < wanted) {
        refuse(messages::argument_missing(names[values.numbers.size()]));
    }
    double* targets[] = {&request.a, &request.b, &request.n};
    bool limits_in_pi = false;
    for (std::size_t i = 0; i < wanted; ++i) {
        // The answer's name without the letter: as in the dialogue's messages.
        const std::string name = names[i].substr(0, names[i].find(" ("));
        const answer got = checked_number(values.numbers[i], name);
        *targets[i] = got.value;
        limits_in_pi = limits_in_pi || (i < 2 && got.in_pi);
    }
    if (limits_in_pi) {
        request.typed = typed_limits{values.numbers[0], values.numbers[1]};
    }
}

command_line_request read_request(std::vector<std::string> words)
{
    // getopt_long wants writable words.
    const int argc = static_cast<int>(words.size());
    std::vector<char*> pointers;
    for (auto& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    char** const args = pointers.data();

    command_line_request request;
    option_values values;
    bool help = false;
    bool version = false;
    opterr = 0;
    restart_getopt();
    while (optind < argc) {
        const std::string_view word = words[optind];
        if (word == "--") {
            values.numbers.insert(values.numbers.end(), words.begin() + optind + 1, words.end());
            break;
        }
        if (is_argument(word)) {
            values.numbers.emplace_back(word);
            ++optind;
            continue;
        }
        if (nul_in_option(word)) {
            refuse_option(word, 0);
        }
        const int letter = getopt_long(argc, args, short_options, long_options, nullptr);
        switch (letter) {
        case 'd': values.digits = option_value(words, word, letter); break;
        case 'T': values.tolerance = option_value(words, word, letter); break;
        case 'j': values.threads = option_value(words, word, letter); break;
        case 's': request.numbers.shortest = true; break;
        case 'e': request.error = true; break;
        case 't': request.table = true; break;
        case 'J': request.json = true; break;
        case 'x': request.exact_sum = true; break;
        case 'P': values.plot = option_value(words, word, letter); break;
        case 'h': help = true; break;
        case 'V': version = true; break;
        default: refuse_option(word, optopt);
        }
    }

    if (help || version) {
        request.what = help ? command_line_request::action::help
                            : command_line_request::action::version;
        return request;
    }
    if (values.digits) {
        if (request.numbers.shortest) {
            refuse(messages::digits_and_shortest());
        }
        if (request.json) {
            refuse(messages::json_and_digits());
        }
        request.numbers.digits = static_cast<int>(
            whole_argument(*values.digits, "liczba cyfr", 1, most_digits));
        request.numbers.exact = true;
    }
    if (values.threads) {
        request.threads = static_cast<unsigned>(
            whole_argument(*values.threads, "liczba watkow", 1, most_threads));
    }

    request.plot = values.plot;
    read_numbers(values, request);
    return request;
}

}  // namespace

parsed_command_line parse_command_line(int argc, const char* const* argv)
{
    return parse_command_line(std::vector<std::string>(argv, argv + argc));
}

parsed_command_line parse_command_line(const std::vector<std::string>& words)
{
    parsed_command_line parsed;
    try {
        parsed.request = read_request(words);
    } catch (const usage_error& error) {
        parsed.problem = error.line + messages::help_pointer();
    }
    return parsed;
}

}  // namespace calkowanie
