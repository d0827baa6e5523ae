// Names that the native program's files refuse, refused where the files
// would take them.
#pragma once

#include <filesystem>
#include <system_error>

namespace calkowanie {

// The web module's files live in its memory and take any name; there a name
// that Linux's files refuse is refused as Linux refuses it: a part longer
// than 255 bytes or a path of 4096 (filename_too_long), a NUL, which ends a
// name in every system's calls (invalid_argument).  Elsewhere the system
// itself tells, and this refuses nothing.
std::error_code refused_name(const std::filesystem::path& path);

}  // namespace calkowanie
