#pragma once

#include "base/result.h"
#include "data/filterstate.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kestrel::data {

class DataModule;

/// The filters of the data module's searchable views, said in SQL with bound values from the
/// filter state that the windows set.
class ViewFilters
{
public:
    explicit ViewFilters(DataModule &dm)
        : m_dm(dm)
    {}
    /// The filters the views carry from the start, and those that follow another view.
    void install();

    FilterState &state() { return m_state; }
    /// Applies the filter of `view` from the filter state (see `DataModule::applyFilter`).
    Status apply(const QString &view);
    /// The remainders per goods (`Prais`) as the name filter says, with `KolPak`.
    Result<QList<QVariantMap>> praisRows();

private:
    DataModule &m_dm;
    FilterState m_state;
};

} // namespace kestrel::data
