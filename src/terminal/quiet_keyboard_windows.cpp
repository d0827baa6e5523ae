#include "calkowanie/quiet_keyboard.hpp"

struct quiet_keyboard::state {};

quiet_keyboard::quiet_keyboard() = default;

quiet_keyboard::~quiet_keyboard() = default;
