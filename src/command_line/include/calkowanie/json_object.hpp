// JSON as the command line and the page write it: one object, its members
// written in order as they come, closed when it goes out of scope.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace calkowanie {

// A JSON string: the texts are UTF-8 already, and what the user typed is
// quoted by the messages, so only JSON's own escapes are needed.
std::string json_text(std::string_view text);

class json_object {
public:
    // Writes the opening brace; the closing one when it is destroyed.
    explicit json_object(std::ostream& out);
    ~json_object();
    json_object(const json_object&) = delete;
    json_object& operator=(const json_object&) = delete;

    // A value that is no finite number (the relative error of an area of
    // 0) has no JSON number: its key is left out, never written as null.
    void number(std::string_view key, double value);
    void text(std::string_view key, std::string_view value);
    // A value that is JSON already.
    void json(std::string_view key, std::string_view value);
    // An object inside this one, written until it is destroyed: nothing else
    // goes into this one meanwhile.
    json_object object(std::string_view key);

private:
    void key(std::string_view name);

    std::ostream& out_;
    bool first_ = true;
};

}  // namespace calkowanie
