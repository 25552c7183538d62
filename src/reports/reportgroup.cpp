/*
 * The group key is the field's value, passed through the key function when there is one.
 */
#include "reports/reportgroup.h"

namespace kestrel::reports {

ReportGroup::ReportGroup(const QString &keyField, KeyFunction keyFunction)
    : m_keyField(keyField)
    , m_keyFunction(std::move(keyFunction))
{}

QVariant ReportGroup::key(const QVariant &fieldValue) const
{
    return m_keyFunction ? m_keyFunction(fieldValue) : fieldValue;
}

} // namespace kestrel::reports
