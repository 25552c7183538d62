#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <cstdio>
#include <memory>

struct px_doc;

namespace kestrel::setup::import {

/// A field as the table file's header declares it.
struct ParadoxField
{
    enum class Kind {
        Alpha,
        Date,
        Short,
        Long,
        Currency,
        Number,
        Logical,
        Memo,
        Blob,
        FormattedMemo,
        Ole,
        Graphic,
        Time,
        Timestamp,
        AutoInc,
        Bcd,
        Bytes,
        Unknown,
    };
    QString name;
    Kind kind = Kind::Unknown;
    int length = 0;   ///< bytes in the record
    int decimals = 0; ///< digits after the point of a BCD field
    int code = 0;     ///< the header's type code, for messages about an unknown one

    /// True when the value lives in the table's blob file rather than in the record.
    bool inBlobFile() const;
};

/// The type's name in the import's report ("alpha", "money", ...).
QString kindName(ParadoxField::Kind kind);

/// One table file of an older installation, opened read-only.
///
/// Values come in the form callers use everywhere else: QString for alpha (converted from the
/// table's code page), double for number and money, QString for BCD (exact digits), qlonglong
/// for short, long and auto-increment, bool for logical, QDate/QTime/QDateTime for dates and
/// times, QByteArray for bytes. An empty value of any type is a null QVariant, so an empty
/// date stays empty. Fields kept in the blob file are not read in this version: they come as
/// null and `unreadFields` names them.
class ParadoxTable
{
public:
    /// Opens `path`; a header without a code page takes `fallbackCodepage`.
    static Result<std::unique_ptr<ParadoxTable>> open(const QString &path, int fallbackCodepage);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    const QString &path() const { return m_path; }
    const QList<ParadoxField> &fields() const { return m_fields; }
    int codepage() const { return m_codepage; }
    bool codepageFromHeader() const { return m_codepageFromHeader; }
    int rowCount() const;
    /// The fields whose values this version does not read (blob file fields).
    QStringList unreadFields() const;

    /// The values of row `index` (0-based), one per field in the header's order.
    Result<QVariantList> row(int index);

private:
    ParadoxTable() = default;
    Result<QVariant> value(const ParadoxField &f, char *data);

    QString m_path;
    std::FILE *m_file = nullptr;
    px_doc *m_doc = nullptr;
    QList<ParadoxField> m_fields;
    QList<int> m_offsets;
    QByteArray m_record;
    int m_codepage = 866;
    bool m_codepageFromHeader = false;
    QString m_lastError; ///< the library's last complaint, for the message
    static void onError(px_doc *doc, int level, const char *message, void *self);
};

} // namespace kestrel::setup::import
