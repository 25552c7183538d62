#pragma once

// The stock card and receipt rules other subsystems build their documents on (an invoice writes
// goods off cards and gives them back). Plain classes over the store, no widgets: the library
// kestrel_stock_rules.

#include "stock/rules/productionorder.h"
#include "stock/rules/receiptdeleterules.h"
#include "stock/rules/receiptrules.h"
#include "stock/rules/stockcards.h"
