// The text of --help and --version.
#pragma once

extern const char* const help_text;

// "calkowanie " and the version, with a line end.
const char* version_text();
