#pragma once

#include "benchcheck.h"
#include "engine/table.h"

#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

namespace kestrel::bench {

/// Rows in the big card table the page benchmarks read; KESTREL_BENCH_ROWS makes it smaller
/// for a quick run.
inline int millionRows()
{
    const int asked = qEnvironmentVariableIntValue("KESTREL_BENCH_ROWS");
    return asked > 0 ? asked : 1000000;
}

/// 50-row pages from the middle of the table `Karta` of the store at `location`, ordered by
/// its index "Name" (names "Товар 0000000" … as the benchmarks generate them), warm: the rows
/// from the middle on, or (`forward` false) the 50 rows before it, as a grid scrolls up.
inline void pageFromMiddle(benchmark::State &state, const QString &location, bool forward = true)
{
    engine::Table t;
    t.setDatabaseName(location);
    t.setTableName("Karta.DB");
    BENCH_OK(t.setIndexName("Name"));
    BENCH_OK(t.open());
    t.locate("Name",
             QVariant(QStringLiteral("Товар %1").arg(millionRows() / 2, 7, 10, QChar('0'))));
    const engine::Bookmark middle = t.bookmark();
    for (auto _ : state) {
        auto rows = t.page(middle, 50, forward, forward);
        if (rows.size() != 50)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace kestrel::bench
