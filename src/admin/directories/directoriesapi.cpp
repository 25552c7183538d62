/*
 * Opens the client and seller directories modally and reads the outcome once they close. The
 * choice travels through the current row of the shared view: a window says only whether something
 * was chosen, and the code is then read from the data module.
 */
#include "directoriesapi.h"

#include "tf_klient.h"
#include "tfklient.h"
#include "tfrekvizit.h"

#include "data/datamodule.h"
#include "engine/table.h"

namespace kestrel::directories {

bool pickClient(data::TDM_DB &dm, QWidget *parent, qint64 *kod)
{
    TFKlient window(dm, parent);
    window.exec();
    if (!window.chosen())
        return false;
    engine::Table *clients = dm.table(QStringLiteral("Klient_"));
    // The output is optional. A choice made over an empty view gives 0, and without a choice the
    // caller's value stays untouched.
    if (kod)
        *kod = clients->isEmpty() ? 0 : clients->fieldByName(QStringLiteral("Kod")).asInteger();
    return true;
}

QString runClientDirectory(data::TDM_DB &dm, QWidget *parent)
{
    TFKlient window(dm, parent);
    window.exec();
    // Read after exec() returns, so it is the caption at closing time.
    return window.filterCaption();
}

void runClientCard(data::TDM_DB &dm, QWidget *parent)
{
    Tf_Klient window(dm, parent);
    window.exec();
}

bool pickSeller(data::TDM_DB &dm, QWidget *parent, qint64 *kod)
{
    TFRekvizit window(dm, parent);
    window.exec();
    if (!window.chosen())
        return false;
    engine::Table *sellers = dm.table(QStringLiteral("REKVIZ"));
    if (kod)
        *kod = sellers->isEmpty() ? 0 : sellers->fieldByName(QStringLiteral("KOD")).asInteger();
    return true;
}

} // namespace kestrel::directories
