#pragma once

#include <QString>
#include <QVariant>

namespace kestrel::reports {

/// The rows a report walks through: a forward cursor with named field values.
/// The report calls first() once, then value() for the fields it prints and next() until
/// eof(). Table views and queries get an adapter; tests use MemorySource.
class ReportSource
{
public:
    virtual ~ReportSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    /// The current row's value of `field`; a null QVariant for an unknown field.
    virtual QVariant value(const QString &field) const = 0;
    /// Number of rows when the source knows it cheaply, otherwise -1.
    virtual int recordCount() const { return -1; }
};

} // namespace kestrel::reports
