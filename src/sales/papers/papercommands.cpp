/*
 * Holds the fixed table of print commands and looks up its rows by id, with a separate rule for
 * the price tag form.
 */
#include "sales/papers/papercommands.h"

namespace kestrel::sales {

namespace {

using Output = PaperCommand::Output;

// Values follow the field order of `PaperCommand`, so the three closing flags are prelude, margins
// and tags. `Button9` leaves its form empty, which hands the choice to `priceTagForm`.
const PaperCommand kCommands[] = {
    // "При&ходный" and its pop-up item (F12): КО-1 for an external invoice.
    {"Button16", "TQRPO_Nakl", "TQRPO_Legal", Output::Panel, true, true, false},
    {"NPrintPrihod", "TQRPO_Nakl", "TQRPO_Legal", Output::Panel, true, true, false},
    {"NOrderSimple", "TQRPO_Nakl", "", Output::Preview, false, false, false},
    {"NOrderSertif", "TQRSertif", "", Output::Panel, false, true, false},
    {"Button19", "TQRSert", "", Output::Preview, false, false, false},
    {"NPrintSertif", "TQRSert", "", Output::Preview, false, false, false},
    {"NSertif", "TQRSert", "", Output::Preview, false, false, false},
    {"SpeedButton24", "TQRGarant", "", Output::Preview, false, false, false},
    {"SpeedButton25", "TQRStiker", "", Output::Preview, false, false, false},
    // Отчеты › "Оборот по артикулу/таре": the tare turnover of the current invoice's buyer.
    {"NOborotArtikul", "TQRTara", "", Output::Preview, false, false, false},
    {"Button9", "", "", Output::Preview, false, false, true},
    {"NCennikBig", "TQRCena0", "", Output::Preview, false, false, true},
    {"NCennikMiddle", "TQRLCena", "", Output::Preview, false, false, true},
    {"NCennikMini", "TQRLCena2", "", Output::Preview, false, false, true},
};

} // namespace

// Compares ids exactly, including case, and returns the first match. The pointer leads into a
// static table, so it stays valid and the caller must not delete it; an unknown id gives nullptr.
const PaperCommand *findPaperCommand(const QString &id)
{
    for (const PaperCommand &c : kCommands) {
        if (id == QLatin1String(c.id))
            return &c;
    }
    return nullptr;
}

QStringList paperCommandIds()
{
    QStringList ids;
    // Ids come out in table order.
    for (const PaperCommand &c : kCommands)
        ids << QString::fromLatin1(c.id);
    return ids;
}

QString priceTagForm(int setting)
{
    // 0, 1 and 7 all give the big tag.
    switch (setting) {
    case 2:
        return QStringLiteral("TQRLCena");
    case 3:
        return QStringLiteral("TQRLCena2");
    default:
        return QStringLiteral("TQRCena0");
    }
}

} // namespace kestrel::sales
