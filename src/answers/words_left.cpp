#include "calkowanie/words_left.hpp"

#include "calkowanie/answer.hpp"
#include "calkowanie/messages.hpp"

#include <istream>
#include <string_view>
#include <vector>

namespace calkowanie {

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string_view> words_of(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_blank(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !is_blank(text[at])) {
            ++at;
        }
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
    return words;
}

bool digits_only(std::string_view word, std::size_t least, std::size_t most)
{
    if (word.size() < least || word.size() > most) {
        return false;
    }
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// "1 000", "12 500 000": the first group one to three digits, each other
// group exactly three.
bool looks_like_thousands(std::string_view first, const std::vector<std::string_view>& groups)
{
    if (!digits_only(first, 1, 3)) {
        return false;
    }
    for (const std::string_view group : groups) {
        if (!digits_only(group, 3, 3)) {
            return false;
        }
    }
    return true;
}

std::string trimmed_end(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && is_blank(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(0, end));
}

}  // namespace

std::string read_rest_of_line(std::istream& in)
{
    std::string rest;
    for (int c = in.get(); c != std::char_traits<char>::eof() && c != '\n'; c = in.get()) {
        if (rest.size() < answer_length_limit) {
            rest.push_back(static_cast<char>(c));
        }
    }
    return rest;
}

std::optional<std::string> refuse_words_left(const std::string& what, const std::string& last,
                                             const std::string& rest)
{
    const std::vector<std::string_view> words = words_of(rest);
    if (words.empty()) {
        return std::nullopt;
    }
    if (looks_like_thousands(last, words)) {
        std::string joined = last;
        std::string spaced = last;
        for (const std::string_view group : words) {
            joined += group;
            spaced += ' ';
            spaced += group;
        }
        return messages::spaced_number(what, quoted(last + trimmed_end(rest)), joined, spaced);
    }
    std::string left = trimmed_end(rest);
    left.erase(0, left.find_first_not_of(" \t\r\v\f"));
    return messages::words_after(what, quoted(last), quoted(left));
}

}  // namespace calkowanie
