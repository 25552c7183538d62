#pragma once
// The directories' rules other parts of the program use without windows (the library
// kestrel_directories_rules): the firm's name the start-up checks.
#include "directories/rules/firmname.h"
