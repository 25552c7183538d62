#!/usr/bin/env bash
# scripts/check-layers.sh over small trees: one that keeps the layers passes, one with an include
# of each kind against them fails and names each.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() { # file, lines...
    mkdir -p "$tree/$(dirname "$1")"
    local f=$1
    shift
    printf '%s\n' "$@" >"$tree/$f"
}
put src/base/result.h '#pragma once'
put src/engine/table.cpp '#include "table.h"' '#include "base/result.h"' '#include <QString>' \
    '#include <sqlite3.h>'
put src/engine/table.h '#pragma once'
put src/ui/messages.h '#pragma once' '#include "engine/table.h"'
put src/stock/stockapi.h '#pragma once' '#include "ui/messages.h"'
put src/stock/goodswindow.h '#pragma once'
put src/sales/invoice.cpp '#include "stock/stockapi.h"' '#include "../ui/messages.h"'
put src/stock/rules/cards.h '#pragma once' '#include "data/views.h"'
put src/stock/stockrules.h '#pragma once' '#include "stock/rules/cards.h"'
put src/sales/rules/totals.cpp '#include "stock/stockrules.h"' '#include "engine/table.h"'
put src/sales/invoicewindow.cpp '#include "sales/rules/totals.h"' '#include <QWidget>'
put src/shell/mainwindow.cpp '#include "stock/stockapi.h"' '#include "sales/salesrules.h"' \
    '#include "ui/messages.h"'
put src/app/main.cpp '#include "shell/mainwindow.h"' '#include "stock/stockrules.h"'

if ! out=$("$check" "$tree"); then
    echo "a tree that keeps the layers was refused:"
    echo "$out"
    exit 1
fi

put src/engine/value.cpp '#include "ui/messages.h"' '#include <QWidget>'
put src/sales/lines.cpp '// a comment' '#include "stock/goodswindow.h"'
put src/data/views.cpp '#include "../stock/stockapi.h"' '#include <sqlite3.h>'
put src/transfer/move.cpp '#include "engine/table.h"'
put src/stock/rules/lots.cpp '#include "stock/goodswindow.h"' '#include <QWidget>'
put src/sales/rules/lines.cpp '#include "stock/stockapi.h"' '#include "ui/messages.h"'
# The main window sees a subsystem only through its api and rules headers, never its folders.
put src/shell/pages.cpp '#include "sales/shop/x.h"' '#include "sales/rules/y.h"'
put src/app/start.cpp '#include "sales/invoice.h"'
if out=$("$check" "$tree"); then
    echo "includes against the layers went through"
    exit 1
fi
expected='src/transfer: folder not in the layer table of scripts/check-layers.sh
src/app/start.cpp:1: "sales/invoice.h": app reaches sales only through sales/salesapi.h or sales/salesrules.h
src/data/views.cpp:1: "../stock/stockapi.h": data may not include stock (it may include: base platform engine)
src/data/views.cpp:2: <sqlite3.h>: only engine talks to the store
src/engine/value.cpp:1: "ui/messages.h": engine may not include ui (it may include: base platform)
src/engine/value.cpp:2: <QWidget>: engine must not use Qt Widgets
src/sales/lines.cpp:2: "stock/goodswindow.h": sales reaches stock only through stock/stockapi.h
src/sales/rules/lines.cpp:1: "stock/stockapi.h": sales/rules reaches stock only through stock/stockrules.h
src/sales/rules/lines.cpp:2: "ui/messages.h": sales/rules may not include ui (it may include: base platform engine data)
src/shell/pages.cpp:1: "sales/shop/x.h": shell reaches sales only through sales/salesapi.h or sales/salesrules.h
src/shell/pages.cpp:2: "sales/rules/y.h": shell reaches sales only through sales/salesapi.h or sales/salesrules.h
src/stock/rules/lots.cpp:1: "stock/goodswindow.h": the rules of stock may not include its windows
src/stock/rules/lots.cpp:2: <QWidget>: stock/rules must not use Qt Widgets
13 include(s) against the layers (docs/architecture.md, scripts/check-layers.sh)'
if [[ "$out" != "$expected" ]]; then
    echo "expected:"
    echo "$expected"
    echo "got:"
    echo "$out"
    exit 1
fi
