#pragma once

#include <QDialog>

class QCheckBox;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

/// The numbering and filter window (`TFormSystem`, "Сервис"): the current seller's numbering
/// record of `system` with its navigator, and the four boxes of the invoice list's record
/// filter. The boxes are the data module's filter state: each click writes it and applies the
/// filter of `Naklad`. Closing the window refreshes `system`.
class NumberingWindow : public QDialog
{
    Q_OBJECT

public:
    NumberingWindow(data::DataModule &dm, QWidget *parent = nullptr);

    QCheckBox *legalBox() const { return m_legal; }

    void done(int result) override;

private:
    void boxesChanged();

    data::DataModule &m_dm;
    QCheckBox *m_legal = nullptr;
    QCheckBox *m_today = nullptr;
    QCheckBox *m_onOff = nullptr;
    QCheckBox *m_operator = nullptr;
};

} // namespace kestrel::sales
