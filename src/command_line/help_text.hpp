// The text of --help and --version.
#pragma once

namespace calkowanie {

extern const char* const help_text;

// "calkowanie " and the version, with a line end.
const char* version_text();

}  // namespace calkowanie
