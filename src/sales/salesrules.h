#pragma once
// The sales rules other parts of the program use without windows (the library
// kestrel_sales_rules): the rules that refuse deleting rows an invoice still needs, which the
// program installs into the data module at start-up.
#include "sales/rules/cashlimit.h"
#include "sales/rules/invoicedeleterules.h"
