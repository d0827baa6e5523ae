/*
 * Leaves the keyboard as it is: nothing is saved, changed or restored.
 */
#include "calkowanie/quiet_keyboard.hpp"

namespace calkowanie {

struct quiet_keyboard::state {};

quiet_keyboard::quiet_keyboard() = default;

quiet_keyboard::~quiet_keyboard() = default;

}  // namespace calkowanie
