#pragma once

#include "salesfixture.h"
#include "support/scopeddataroot.h"

#include "base/result.h"
#include "data/datamodule.h"

#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace kestrel::test {

/// The demo installation under a private data root, with its data module open: the window
/// tests of the sales counter run over it.
class DemoFixture
{
public:
    DemoFixture();
    ~DemoFixture();

    /// The supervisor password the installation is made with.
    static QString supervisorPassword() { return QStringLiteral("9fh3tnrp"); }

    bool isValid() const { return m_ok; }
    data::DataModule &dm() { return *m_dm; }
    FakeCatalogue &catalogue() { return m_catalogue; }
    /// The first column of the first row of a query on the working database.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    double number(const QString &sql, const QVariantList &params = {})
    {
        return scalar(sql, params).toDouble();
    }
    Status exec(const QString &sql, const QVariantList &params = {});
    /// A number read from the reference database.
    double vado(const QString &sql, const QVariantList &params = {});

private:
    QTemporaryDir m_root;
    ScopedDataRoot m_scope{m_root.path()};
    FakeCatalogue m_catalogue;
    std::unique_ptr<data::DataModule> m_dm;
    bool m_ok = false;
};

} // namespace kestrel::test
