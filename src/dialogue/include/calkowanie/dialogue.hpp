// The interactive dialogue: three questions, the estimate, the pause.
#pragma once

// Runs the whole dialogue on the standard streams; returns the exit status.
int run_dialogue();
