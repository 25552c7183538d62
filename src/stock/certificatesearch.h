#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kestrel::stock {

/// The search of the certificate list: by accounting number, by registration number (both
/// prefixes) or by goods code, switched by the caption of the search label.
class CertificateSearch
{
public:
    enum class Mode { Num, RegNum, GoodsCode };

    static QString caption(Mode mode);
    static Mode next(Mode mode);
    static QString badValueMessage();

    /// The distinct certificates of `Sertif` in `database`, ordered by goods code, issuer,
    /// dates and numbers: one map per row with `Kod_Tovar`, `Name`, `Date_Open`,
    /// `Date_Close`, `Num`, `Reg_Num`, `Fab`.
    static Result<QList<QVariantMap>> distinctCertificates(const QString &database);

    /// The index of the first row that matches, -1 when none does, or an error for a goods
    /// code that is not a whole number. A blank text matches nothing.
    static Result<int> find(const QList<QVariantMap> &rows, Mode mode, const QString &text);
};

} // namespace kestrel::stock
