#pragma once

// What the catalogue window asks of the table utility: the window itself, which it opens for
// "Работа с БД".

#include "dbutil/tableutilitywindow.h"
