#pragma once

#include "base/result.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kestrel::sales {

/// What the sales counter tells about one stock card (a receipt lot): its purchase price,
/// quantities, receipt document and date, taxes, supplier, sticker and reserving account, as
/// "характеристика"/"значение" rows for the information window.
class CardInformation
{
public:
    using Rows = QList<QPair<QString, QString>>;

    /// The rows of card `card` of `Karta` in the stock database `stockDatabase` (its supplier
    /// from the reference database's clients); a missing card is a failure with its text.
    static Result<Rows> read(const QString &stockDatabase, qint64 card);
    /// A number as the sales counter shows it in texts: a decimal comma, no thousands
    /// separator, no trailing zeros ("12,5").
    static QString numberText(double v);
    /// The caption of the window that shows them.
    static QString caption() { return QStringLiteral("Информация о партии товара"); }
};

} // namespace kestrel::sales
