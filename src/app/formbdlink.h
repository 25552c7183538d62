/*
 * Lets the main window query and run the catalogue through an interface, without depending on the
 * window class itself.
 */
#pragma once

#include "shell/cataloguelink.h"

namespace kestrel::app {

class CatalogueWindow;

/// The catalogue window as the main window sees it.
class FormBDLink : public shell::CatalogueLink
{
public:
    explicit FormBDLink(CatalogueWindow &catalogue)
        : m_catalogue(catalogue)
    {}

    QString caption() const override;
    QString currentName() const override;
    int tag() const override;
    QString referencePath() const override;
    bool reportsMode() const override;
    bool chooseForSwitch(QWidget *parent) override;
    void runDatabaseWork() override;

private:
    // Held by reference and not owned, so the catalogue window must outlive this link.
    CatalogueWindow &m_catalogue;
};

} // namespace kestrel::app
