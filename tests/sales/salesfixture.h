#pragma once

#include "app/installation.h"
#include "data/datamodule.h"
#include "shell/cataloguelink.h"

#include <memory>

namespace kestrel::test {

/// The catalogue as the main window sees it, answered from fields the test sets.
class FakeCatalogue : public shell::CatalogueLink
{
public:
    QString caption() const override { return m_caption; }
    QString currentName() const override { return m_name; }
    int tag() const override { return m_tag; }
    QString referencePath() const override { return m_reference; }
    bool reportsMode() const override { return m_reportsMode; }
    bool chooseForSwitch(QWidget *) override
    {
        ++m_switches;
        return m_choose;
    }
    void runDatabaseWork() override { ++m_databaseWork; }

    QString m_caption = Installation::workingDir();
    QString m_name = QStringLiteral("Склад 1");
    int m_tag = 1;
    QString m_reference = Installation::referenceDir();
    bool m_reportsMode = false;
    bool m_choose = true;
    int m_switches = 0;
    int m_databaseWork = 0;
};

/// A standard installation with its data module open, for the main window's tests.
class SalesFixture
{
public:
    SalesFixture();
    ~SalesFixture();

    data::DataModule &dm() { return *m_dm; }
    Installation &installation() { return m_installation; }
    FakeCatalogue &catalogue() { return m_catalogue; }

    /// Appends a user and makes it the current row of `User`; returns its code.
    int addUser(const QString &name, const QString &access);
    /// Appends a seller.
    void addFirm(const QString &name);
    /// `InfoOld` of every journal row, oldest first.
    QStringList journal();

private:
    Installation m_installation;
    FakeCatalogue m_catalogue;
    std::unique_ptr<data::DataModule> m_dm;
};

} // namespace kestrel::test
