// The limits as they were typed, kept when either is a multiple of pi: "0 ..
// pi" says more than "0 .. 3.14159", so the report and the pictures show both.
#pragma once

#include <optional>
#include <string>

namespace calkowanie {

struct typed_limits {
    std::string a;
    std::string b;
};

// "pi (3.14159)": the typed text, then the value as `value_text` shows it.
inline std::string typed_and_value(const std::string& typed, const std::string& value_text)
{
    return typed == value_text ? typed : typed + " (" + value_text + ")";
}

}  // namespace calkowanie
