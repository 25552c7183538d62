/*
 * A field reads as a null QVariant past the last row or when the query lacks it.
 */
#include "reports/querysource.h"

namespace kestrel::reports {

QVariant QuerySource::value(const QString &field) const
{
    if (m_query.eof() || m_query.fieldIndex(field) < 0)
        return {};
    return m_query.value(field);
}

} // namespace kestrel::reports
