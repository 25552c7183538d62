#include "worksession.h"

#include "engine/table.h"

namespace kestrel::data {

QVariant WorkSession::userKod() const
{
    if (!m_userView || !m_userView->isActive() || m_userView->isEmpty())
        return {};
    return m_userView->fieldByName(QStringLiteral("Kod")).value();
}

QString WorkSession::userName() const
{
    if (!m_userView || !m_userView->isActive() || m_userView->isEmpty())
        return {};
    return m_userView->fieldByName(QStringLiteral("Name")).asString();
}

} // namespace kestrel::data
