/*
 * Reads the logged-in user's code and name from the user view's current row on each call, or
 * returns an empty value when the view is null, closed or empty.
 */
#include "worksession.h"

#include "data/names.h"
#include "engine/table.h"

namespace kestrel::data {

QVariant WorkSession::userKod() const
{
    if (!m_userView || !m_userView->isActive() || m_userView->isEmpty())
        return {};
    return m_userView->fieldByName(names::field::User::Kod).value();
}

QString WorkSession::userName() const
{
    if (!m_userView || !m_userView->isActive() || m_userView->isEmpty())
        return {};
    return m_userView->fieldByName(names::field::User::Name).asString();
}

} // namespace kestrel::data
