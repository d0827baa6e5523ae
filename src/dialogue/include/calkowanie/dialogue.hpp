// The interactive dialogue: three questions, the estimate, the pause.
#pragma once

namespace calkowanie {

// Runs the whole dialogue on the standard streams; returns the exit status.
int run_dialogue();

}  // namespace calkowanie
