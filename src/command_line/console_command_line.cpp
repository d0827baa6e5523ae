// The command line at the console: standard output and error, and on a
// terminal a progress line over the run with the keys typed meanwhile kept
// off the screen.
#include "calkowanie/command_line.hpp"

#include "command_io.hpp"
#include "calkowanie/progress_line.hpp"
#include "calkowanie/quiet_keyboard.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace calkowanie {

namespace {

class terminal_progress final : public progress_display {
public:
    bool active() const { return line_.active(); }

    void update(const integration_progress& progress) override
    {
        line_.update(progress.samples_done, progress.samples_expected);
        // Keys typed during a long run would spoil the line, as in the
        // dialogue; a short run leaves the terminal alone.
        if (line_.shown() && !keyboard_) {
            keyboard_.emplace();
        }
    }

    void erase() override { line_.erase(); }

private:
    progress_line line_;
    // After the progress line, so that it is put back first.
    std::optional<quiet_keyboard> keyboard_;
};

// A closed standard output is known before any work; a full one shows only
// when written to, so a text table writes its header first.
bool standard_output_open()
{
#ifdef _WIN32
    return _get_osfhandle(1) != -1;
#else
    return fcntl(STDOUT_FILENO, F_GETFL) != -1;
#endif
}

}  // namespace

int run_command_line(int argc, const char* const* argv)
{
    const command_io io{std::cout, std::cerr, standard_output_open,
                        []() -> std::unique_ptr<progress_display> {
                            auto display = std::make_unique<terminal_progress>();
                            if (!display->active()) {
                                return nullptr;
                            }
                            return display;
                        }};
    return run_command(std::vector<std::string>(argv, argv + argc), io);
}

}  // namespace calkowanie
