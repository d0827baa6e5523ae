#include "calkowanie/json_object.hpp"

#include "calkowanie/number_format.hpp"

#include <cmath>
#include <ostream>

namespace calkowanie {

std::string json_text(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

json_object::json_object(std::ostream& out) : out_(out)
{
    out_ << '{';
}

json_object::~json_object()
{
    out_ << '}';
}

void json_object::key(std::string_view name)
{
    out_ << (first_ ? "" : ", ") << json_text(name) << ": ";
    first_ = false;
}

void json_object::number(std::string_view name, double value)
{
    if (!std::isfinite(value)) {
        return;
    }
    key(name);
    out_ << json_number(value);
}

void json_object::text(std::string_view name, std::string_view value)
{
    key(name);
    out_ << json_text(value);
}

void json_object::json(std::string_view name, std::string_view value)
{
    key(name);
    out_ << value;
}

json_object json_object::object(std::string_view name)
{
    key(name);
    return json_object(out_);
}

}  // namespace calkowanie
