#include "file_names.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace calkowanie {

std::error_code refused_name([[maybe_unused]] const std::filesystem::path& path)
{
#ifdef __EMSCRIPTEN__
    // Linux's NAME_MAX and PATH_MAX (which counts the name's ending NUL).
    constexpr std::size_t longest_part = 255;
    constexpr std::size_t longest_path = 4095;
    const std::string_view name = path.native();
    if (name.find('\0') != std::string_view::npos) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    if (name.size() > longest_path) {
        return std::make_error_code(std::errc::filename_too_long);
    }
    // Part by part, as the system looks them up: a directory that is not
    // there is told before a long name in it (by the writer itself).
    for (std::size_t start = 0; start < name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (end - start > longest_part) {
            return std::make_error_code(std::errc::filename_too_long);
        }
        std::error_code unknown;
        if (end < name.size() && !std::filesystem::exists(name.substr(0, end + 1), unknown)) {
            break;
        }
        start = end + 1;
    }
#endif
    return {};
}

}  // namespace calkowanie
