#pragma once

#include <QString>

namespace kestrel::bench {

/// The data root of a busy shop's five years (100,000 goods, 300,000 cards, 200,000 invoices,
/// 2,000,000 lines), generated once into $KESTREL_BENCH_DIR/large-<scale> and made the data
/// root of the run. KESTREL_BENCH_SCALE makes it smaller for a quick run. A benchmark that
/// writes into the stock names a folder of its own (`folder`), so the others keep theirs intact.
QString largeRoot(const QString &folder = QStringLiteral("large"));

} // namespace kestrel::bench
