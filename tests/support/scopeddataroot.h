#pragma once

#include "engine/session.h"

#include <QByteArray>
#include <QString>

namespace kestrel::test {

/// Points the data root at a test's own folder for as long as it lives, with the program's
/// database names undefined, and puts everything back afterwards. Declare it after the
/// temporary folder and before anything that opens tables, so it goes last.
class ScopedDataRoot
{
public:
    explicit ScopedDataRoot(const QString &root)
        : m_previous(qgetenv("KESTREL_ROOT"))
    {
        qputenv("KESTREL_ROOT", root.toUtf8());
        forgetDatabases();
    }
    ~ScopedDataRoot()
    {
        forgetDatabases();
        qputenv("KESTREL_ROOT", m_previous);
    }
    ScopedDataRoot(const ScopedDataRoot &) = delete;
    ScopedDataRoot &operator=(const ScopedDataRoot &) = delete;

private:
    static void forgetDatabases()
    {
        engine::Session &s = engine::Session::instance();
        s.removeAlias(QStringLiteral("Vespera"));
        s.removeAlias(QStringLiteral("Vado"));
        s.closeUnused();
    }

    QByteArray m_previous;
};

} // namespace kestrel::test
