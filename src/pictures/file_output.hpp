// Writing a whole file so that it is either there complete or not changed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace calkowanie {

// Writes content to `path` whole or not at all, and names the file in one
// Polish line in error_message when it cannot:
//     blad: nie mozna zapisac pliku "wykres.svg": nie ma takiego katalogu
//
// - A new or regular file: the content goes to a new file beside it (a short
//   name of its own, so it fits beside a name of any legal length), is
//   flushed to the disk, takes the old file's permissions, and then replaces
//   the file in one step.  On failure the new file is removed and path is
//   left as it was; so it is when a signal ends the program meanwhile, if
//   the program's handler calls remove_unfinished_picture (plot_output.hpp).
// - A symbolic link is written through: its target is written (created when
//   missing) as above, and the link stays a link.
// - Something else that is there already, a device (/dev/null) or a named
//   pipe, is written to directly and never replaced; a pipe that nobody
//   reads is refused rather than waited on.
// - A directory (also "wykresy/" and ".") is refused.
bool write_file_atomically(const std::filesystem::path& path, std::string_view content,
                           std::string& error_message);

}  // namespace calkowanie
