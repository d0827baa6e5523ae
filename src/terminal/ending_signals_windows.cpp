#include "calkowanie/ending_signals.hpp"

namespace calkowanie {

// The console's Ctrl+C comes to console control handlers (progress_line),
// and the C runtime's signal() would only see it on a thread of its own.
ending_signal_cleanup::ending_signal_cleanup(cleanup_function) : slot_(-1) {}

ending_signal_cleanup::~ending_signal_cleanup() = default;

}  // namespace calkowanie
