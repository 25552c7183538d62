// A second workstation for the card tests: writes a quantity of one card off into an invoice
// in its own process and prints "ok" or the refusal.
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
    s.defineAlias(QStringLiteral("Vespera"), {QStringLiteral("PATH=") + a[1]});
    auto conn = s.connection(QStringLiteral("Vespera"));
    if (!conn)
        return 3;
    stock::StockCards cards(**conn);
    auto line = cards.writeOff(a[2].toLongLong(), a[3].toLongLong(), a[4].toDouble());
    std::printf("%s\n", line ? "ok" : qPrintable(line.error()));
    return 0;
}
