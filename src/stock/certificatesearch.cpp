/*
 * Reads the distinct certificates into memory and searches that list without going back to the
 * database. The search mode decides both the caption and how the text is compared: the numbers by
 * prefix, the goods code by value.
 */
#include "certificatesearch.h"

#include "engine/query.h"

namespace kestrel::stock {

QString CertificateSearch::caption(Mode mode)
{
    switch (mode) {
    case Mode::Num:
        return QStringLiteral(">>Учетный номер==>");
    case Mode::RegNum:
        return QStringLiteral(">>Рег.номер==>");
    case Mode::GoodsCode:
        break;
    }
    return QStringLiteral(">>Код товара==>");
}

// The modes form a cycle: Num, RegNum, GoodsCode, then Num again.
CertificateSearch::Mode CertificateSearch::next(Mode mode)
{
    switch (mode) {
    case Mode::Num:
        return Mode::RegNum;
    case Mode::RegNum:
        return Mode::GoodsCode;
    case Mode::GoodsCode:
        break;
    }
    return Mode::Num;
}

QString CertificateSearch::badValueMessage()
{
    return QStringLiteral("Неправильное значение параметра поиска!");
}

Result<QList<QVariantMap>> CertificateSearch::distinctCertificates(const QString &database)
{
    static const QStringList columns = {"Kod_Tovar", "Name",    "Date_Open", "Date_Close",
                                        "Num",       "Reg_Num", "Fab"};
    const QString list = columns.join(QStringLiteral(", "));
    engine::Query q(database);
    // The same list serves as selection and sort key, so changing the column order also changes
    // the row order, and with it which match find() meets first.
    q.setSql(QStringLiteral("SELECT DISTINCT ") + list + QStringLiteral(" FROM Sertif ORDER BY ") +
             list);
    if (Status s = q.open(); !s)
        return Result<QList<QVariantMap>>::failure(s.error());
    QList<QVariantMap> rows;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        for (const QString &c : columns)
            row.insert(c, q.value(c));
        rows.append(row);
    }
    return rows;
}

Result<int> CertificateSearch::find(const QList<QVariantMap> &rows, Mode mode, const QString &text)
{
    const QString t = text.trimmed();
    // Checked before the mode, so blank text in goods-code mode gives -1 and not the bad-value
    // error.
    if (t.isEmpty())
        return -1;
    if (mode == Mode::GoodsCode) {
        bool ok = false;
        const qint64 kod = t.toLongLong(&ok);
        if (!ok)
            return Result<int>::failure(badValueMessage());
        for (int i = 0; i < rows.size(); ++i) {
            // Codes are compared as whole numbers: "007" finds 7, while "7" does not find 70.
            if (rows[i].value(QStringLiteral("Kod_Tovar")).toLongLong() == kod)
                return i;
        }
        return -1;
    }
    const QString field = mode == Mode::Num ? QStringLiteral("Num") : QStringLiteral("Reg_Num");
    for (int i = 0; i < rows.size(); ++i) {
        // The prefix match is case-sensitive: "12" finds "123" but not "312".
        if (rows[i].value(field).toString().startsWith(t))
            return i;
    }
    return -1;
}

} // namespace kestrel::stock
