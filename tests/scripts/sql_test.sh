#!/usr/bin/env bash
# scripts/check-sql.sh over small trees: one whose SQL stays in services passes, one with a
# statement or a condition in each kind of window file fails and names each; an entry of its
# EXCEPTIONS lets one file through and fails once that file holds no SQL.
set -euo pipefail
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
# The check with its own EXCEPTIONS emptied, so that the tree's present ones do not count here.
check=$tree/check-sql.sh
sed '/^EXCEPTIONS=(/,/^)/c\
EXCEPTIONS=(\
)' "$1" >"$check"

put() { # file, lines...
    mkdir -p "$tree/$(dirname "$1")"
    local f=$1
    shift
    printf '%s\n' "$@" >"$tree/$f"
}
# A service with its SQL, a window calling it, captions and names that are no SQL.
put src/sales/rules/ledger.cpp '#include "ledger.h"' '#include <QString>' \
    'auto q = QStringLiteral("SELECT \"Kod\" FROM \"Naklad\" WHERE \"Data\" >= ?");' \
    't.setSqlFilter(QStringLiteral("\"Data\" = ?"), {day});'
put src/sales/rules/ledger.h '#pragma once'
put src/ui/messages.h '#pragma once' '#include <QWidget>'
put src/ui/names.h '#pragma once' '#include <QString>'
put src/sales/ledgerwindow.h '#pragma once' '#include <QDialog>'
put src/sales/ledgerwindow.cpp '#include "ledgerwindow.h"' '#include "sales/rules/ledger.h"' \
    '// "SELECT a FROM b" in a comment' '/* "DELETE FROM x" */' \
    'auto a = QStringLiteral("Удалить запись?");' 'auto b = QStringLiteral("Select a file");' \
    't->fieldByName(QStringLiteral("Kod_Klienta"));' 't->setFilter(QStringLiteral("Цена"));' \
    'auto c = QStringLiteral("UPDATE"); auto d = QStringLiteral("Создать (CREATE)");' \
    'char e = '"'"'"'"'"'; int f = 1'"'"'000;'
put src/sales/report.cpp '#include "ui/names.h"' 'auto q = QStringLiteral("SELECT * FROM \"Met\"");'

if ! out=$(bash "$check" "$tree"); then
    echo "a tree without SQL in its windows was refused:"
    echo "$out"
    exit 1
fi

put src/sales/ledgerwindow.cpp '#include "ledgerwindow.h"' \
    'auto q = QStringLiteral("SELECT \"KOD\", \"NAME\" "' '                         "FROM \"REKVIZ\"");' \
    'm_view->setSqlFilter(QStringLiteral("\"Data\" >= ? AND \"Data\" <= ?"), {from, to});' \
    'sql += QStringLiteral(" AND \"Kod_Klienta\" = ?");'
put src/sales/clientpage.cpp '#include "ui/messages.h"' \
    'c.exec(QStringLiteral(R"(DELETE FROM "HistoryP" WHERE "KOD" = ?)"));' \
    't->setFilter(QStringLiteral("Kod_Tovar1 = 5"));'
put src/stock/cardwindow.cpp '#include "sales/ledgerwindow.h"' \
    'c.insert(u"INSERT INTO \"Tovar\" (\"Kod\") VALUES (?)");' 'c.scalar("Kod = ?");' \
    'c.exec(QStringLiteral("UPDATE \"Tovar\" SET \"Cena1\" = 0"));' \
    'c.select(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM \"Tovar\""));'
put src/shell/shell.cpp '#include <QtWidgets/QMainWindow>' \
    'c.exec(QStringLiteral("CREATE TABLE \"T\" (\"Kod\" INTEGER)"));'
if out=$(bash "$check" "$tree"); then
    echo "SQL in window files went through"
    exit 1
fi
expected='src/sales/clientpage.cpp:2: SQL statement in a window file: DELETE FROM "HistoryP" WHERE "KOD" = ?
src/sales/clientpage.cpp:3: SQL filter condition in a window file: Kod_Tovar1 = 5
src/sales/ledgerwindow.cpp:2: SQL statement in a window file: SELECT "KOD", "NAME" FROM "REKVIZ"
src/sales/ledgerwindow.cpp:4: SQL filter condition in a window file: "Data" >= ? AND "Data" <= ?
src/sales/ledgerwindow.cpp:5: SQL condition in a window file: AND "Kod_Klienta" = ?
src/shell/shell.cpp:2: SQL statement in a window file: CREATE TABLE "T" ("Kod" INTEGER)
src/stock/cardwindow.cpp:2: SQL statement in a window file: INSERT INTO "Tovar" ("Kod") VALUES (?)
src/stock/cardwindow.cpp:3: SQL condition in a window file: Kod = ?
src/stock/cardwindow.cpp:4: SQL statement in a window file: UPDATE "Tovar" SET "Cena1" = 0
src/stock/cardwindow.cpp:5: SQL statement in a window file: SELECT
src/stock/cardwindow.cpp:5: SQL clause in a window file: FROM "Tovar"
11 SQL text(s) in window files: services own the SQL (docs/architecture.md, scripts/check-sql.sh)'
if [[ "$out" != "$expected" ]]; then
    echo "expected:"
    echo "$expected"
    echo "got:"
    echo "$out"
    exit 1
fi

# The same check with two exceptions: one lets its file through, the other names a file
# without SQL and so fails.
excepted=$tree/check-sql-excepted.sh
sed -e '/^EXCEPTIONS=(/a\    "src/stock/cardwindow.cpp   its statements move into the stock rules"' \
    -e '/^EXCEPTIONS=(/a\    "src/sales/report.cpp   no longer needed"' "$check" >"$excepted"
rm -r "$tree/src/sales/clientpage.cpp" "$tree/src/shell" "$tree/src/sales/ledgerwindow.cpp"
if out=$(bash "$excepted" "$tree"); then
    echo "an exception that is no longer needed went through"
    exit 1
fi
expected='src/sales/report.cpp: in the EXCEPTIONS of scripts/check-sql.sh but holds no SQL: remove its entry
1 SQL text(s) in window files: services own the SQL (docs/architecture.md, scripts/check-sql.sh)'
if [[ "$out" != "$expected" ]]; then
    echo "expected:"
    echo "$expected"
    echo "got:"
    echo "$out"
    exit 1
fi
