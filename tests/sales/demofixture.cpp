/*
 * Installs the demo data, connects a data module to it and offers short SQL helpers for tests. The
 * constructor goes in a fixed order: install, connect, open. m_ok is set only after the last step;
 * an install or connect failure logs a warning and returns early. The helpers look up their
 * connection by name in the shared engine session.
 */
#include "demofixture.h"

#include "engine/connection.h"
#include "engine/session.h"
#include "setup/installer.h"

namespace kestrel::test {

DemoFixture::DemoFixture()
{
    setup::InstallOptions o;
    o.configFile = QStringLiteral(KESTREL_INSTALL_CONFIG);
    o.demo = true;
    o.adminPassword = QStringLiteral("4711");
    o.supervisorPassword = supervisorPassword();
    setup::Installer installer(o);
    installer.setOutput([](const QString &) {});
    if (Status s = installer.run(); !s) {
        qWarning("install: %s", qPrintable(s.error()));
        return;
    }
    m_dm = std::make_unique<data::DataModule>();
    if (Status s = m_dm->connectDatabases(setup::Installer::workingDir(),
                                          setup::Installer::referenceDir());
        !s) {
        qWarning("connect: %s", qPrintable(s.error()));
        return;
    }
    m_dm->openAll(nullptr, 1);
    m_ok = true;
}

DemoFixture::~DemoFixture()
{
    m_dm.reset();
}

// A failed query and a missing connection both give an invalid QVariant; only the query failure is
// logged.
QVariant DemoFixture::scalar(const QString &sql, const QVariantList &params)
{
    auto c = engine::Session::instance().connection(QStringLiteral("Vespera"));
    if (!c)
        return {};
    auto v = (*c)->scalar(sql, params);
    if (!v)
        qWarning("%s", qPrintable(v.error()));
    return v ? *v : QVariant();
}

Status DemoFixture::exec(const QString &sql, const QVariantList &params)
{
    auto c = engine::Session::instance().connection(QStringLiteral("Vespera"));
    if (!c)
        return Status::failure(c.error());
    return (*c)->exec(sql, params);
}

// Returns 0 on failure too, so a zero result alone does not prove that the query ran.
double DemoFixture::vado(const QString &sql, const QVariantList &params)
{
    auto c = engine::Session::instance().connection(QStringLiteral("Vado"));
    if (!c)
        return 0;
    auto v = (*c)->scalar(sql, params);
    return v ? v->toDouble() : 0;
}

} // namespace kestrel::test
