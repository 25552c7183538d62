#include "firmname.h"

#include "engine/table.h"

namespace kestrel::directories {

FirmName::FirmName()
    : m_query(QStringLiteral("Vado"))
{
    m_query.setSql(QStringLiteral("SELECT KOD, NAME FROM Rekviz.DB ORDER BY KOD"));
}

FirmName::~FirmName()
{
    m_query.close();
}

bool FirmName::missing()
{
    // No seller row means no name: every pass asks for both, so the check never ends with an
    // empty firm name however the sellers directory was left.
    m_query.close();
    if (!m_query.open())
        return true;
    m_query.first();
    return m_query.eof() || m_query.asString(QStringLiteral("NAME")).trimmed().isEmpty();
}

Status FirmName::writePlaceholder(engine::Table *rekviz, const QString &name)
{
    if (!rekviz || !rekviz->isActive())
        return {};
    Status s;
    m_query.first();
    if (rekviz->isEmpty() || m_query.eof()) {
        s = rekviz->append();
    } else {
        rekviz->locate(QStringLiteral("KOD"), m_query.value(QStringLiteral("KOD")));
        s = rekviz->edit();
    }
    if (s)
        s = rekviz->fieldByName(QStringLiteral("NAME")).setValue(name);
    if (s)
        s = rekviz->post();
    if (!s)
        rekviz->cancel();
    return s;
}

} // namespace kestrel::directories
