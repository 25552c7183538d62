#pragma once

#include "data/datamodulechoices.h"

#include <QPointer>
#include <QWidget>

namespace kestrel::data {
class DataModule;
}

namespace kestrel::app {

/// The choices the data module asks for while it fills new rows, answered with windows: the
/// goods directory as a picker (new `Atom`, `Produkt` and `ZDetail` rows) and the generic
/// directory window as a choice over a view (the sample and its components of a production
/// order). Each window is modal over the main window and destroyed when it closes.
class ChoiceWindows : public data::DataModuleChoices
{
public:
    explicit ChoiceWindows(data::DataModule &dm)
        : m_dm(dm)
    {}
    void setParent(QWidget *parent) { m_parent = parent; }

    bool chooseGoods() override;
    bool chooseRow(engine::Table &view, const QString &caption) override;

private:
    data::DataModule &m_dm;
    QPointer<QWidget> m_parent;
};

} // namespace kestrel::app
