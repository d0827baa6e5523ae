// Without arguments the program is the dialogue, as a double-click starts it;
// with arguments it is a command for a shell or a script.
#include "calkowanie/command_line.hpp"
#include "calkowanie/dialogue.hpp"

int main(int argc, char** argv)
{
    if (argc > 1) {
        return calkowanie::run_command_line(argc, argv);
    }
    return calkowanie::run_dialogue();
}
