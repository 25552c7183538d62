// A second workstation for the card and receipt tests, in its own process. Prints one line per
// command: "ok <code>" for each that committed, or the refusal.
//
//     stock_peer <working database> <invoice> <card> <quantity> [times]
//         writes a quantity of one card off into an invoice, `times` times over (once unless
//         told); the code is the sales line's
//     stock_peer pay <working database> <document> <sum> <times>
//         pays a receipt document `times` times; the code is the payment's
//
// The working database is a directory or a server location, as the test's store has it.
#include "engine/session.h"
#include "stock/rules/receiptrules.h"
#include "stock/rules/stockcards.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kestrel;

namespace {

void answer(const Result<qint64> &done)
{
    if (done)
        std::printf("ok %lld\n", qint64(*done));
    else
        std::printf("%s\n", qPrintable(QString(done.error()).replace(u'\n', u' ')));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments();
    const bool pay = a.value(1) == QLatin1String("pay");
    if (pay)
        a.removeAt(1);
    if (a.size() < 5)
        return 2;
    engine::Session &s = engine::Session::instance();
    // Several writers on one row queue for it on a busy test machine longer than a
    // workstation's bound; what the tests look at is that nothing is lost or written twice.
    s.options().busyTimeoutMs = 120000;
    s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + a[1]});
    auto conn = s.connection(QStringLiteral("Vespera"));
    if (!conn)
        return 3;
    if (pay) {
        stock::ReceiptOptions options;
        options.operatorKod = 1;
        stock::ReceiptRules rules(**conn, options);
        for (int i = 0; i < a[4].toInt(); ++i)
            answer(rules.addPayment(a[2].toLongLong(), QDate(2024, 3, 2), a[3].toDouble(), {}));
        return 0;
    }
    stock::StockCards cards(**conn);
    const int times = a.size() > 5 ? a[5].toInt() : 1;
    for (int i = 0; i < times; ++i)
        answer(cards.writeOff(a[2].toLongLong(), a[3].toLongLong(), a[4].toDouble()));
    return 0;
}
