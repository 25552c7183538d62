#pragma once

#include <QString>

namespace kestrel::sales {

/// The options of the working database that the main window reads, each read afresh so that
/// a change in the settings window counts at the next use. The design defaults of these
/// controls are given here for the options the shared option list does not declare yet.
class SalesOptions
{
public:
    explicit SalesOptions(int catalogueKod)
        : m_kod(catalogueKod)
    {}

    bool checked(const QString &control) const;
    QString text(const QString &control) const;
    int number(const QString &control) const;

private:
    int m_kod;
};

} // namespace kestrel::sales
