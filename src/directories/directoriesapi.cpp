/*
 * Opens the directory windows modally as local objects, so each is destroyed when its function
 * returns. Picked codes are read from the shared view's current row once the window has closed,
 * not from the window.
 */
#include "directoriesapi.h"

#include "clientcard.h"
#include "clientdirectory.h"
#include "sellerdirectory.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"

namespace kestrel::directories {

bool pickClient(data::DataModule &dm, QWidget *parent, qint64 *kod)
{
    ClientDirectory window(dm, parent);
    window.exec();
    if (!window.chosen())
        return false;
    engine::Table *clients = dm.table(names::view::Klient_);
    // `kod` may be null. It stays untouched when nothing was chosen; a choice made on an empty
    // view still returns true, with code 0.
    if (kod)
        *kod =
            clients->isEmpty() ? 0 : clients->fieldByName(names::field::Klient_::Kod).asInteger();
    return true;
}

QString runClientDirectory(data::DataModule &dm, QWidget *parent)
{
    ClientDirectory window(dm, parent);
    window.exec();
    return window.filterCaption();
}

void runClientCard(data::DataModule &dm, QWidget *parent)
{
    ClientCard window(dm, parent);
    window.exec();
}

bool pickSeller(data::DataModule &dm, QWidget *parent, qint64 *kod)
{
    SellerDirectory window(dm, parent);
    window.exec();
    if (!window.chosen())
        return false;
    engine::Table *sellers = dm.table(names::view::REKVIZ);
    if (kod)
        *kod = sellers->isEmpty() ? 0 : sellers->fieldByName(names::field::REKVIZ::KOD).asInteger();
    return true;
}

} // namespace kestrel::directories
