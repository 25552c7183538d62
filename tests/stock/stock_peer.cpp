// A second workstation for the card tests: writes a quantity of one card off into an invoice
// in its own process, `times` times over (once unless told), and prints "ok <line>" for each
// write-off that committed or the refusal, one a line.
//
//     stock_peer <working database> <invoice> <card> <quantity> [times]
//
// The working database is a directory or a server location, as the test's store has it.
#include "engine/session.h"
#include "stock/stockcards.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kestrel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 2;
    engine::Session &s = engine::Session::instance();
    // Several writers on one card queue for it on a busy test machine longer than a
    // workstation's bound; what the tests look at is that nothing is lost or taken twice.
    s.options().busyTimeoutMs = 120000;
    s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + a[1]});
    auto conn = s.connection(QStringLiteral("Vespera"));
    if (!conn)
        return 3;
    stock::StockCards cards(**conn);
    const int times = a.size() > 5 ? a[5].toInt() : 1;
    for (int i = 0; i < times; ++i) {
        auto line = cards.writeOff(a[2].toLongLong(), a[3].toLongLong(), a[4].toDouble());
        if (line)
            std::printf("ok %lld\n", qint64(*line));
        else
            std::printf("%s\n", qPrintable(QString(line.error()).replace(u'\n', u' ')));
        std::fflush(stdout);
    }
    return 0;
}
