#pragma once

#include "certificatesearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBNavigator;
}

namespace kestrel::stock {

/// Whom a certificate window serves: a receipt line (tag 0) or a stock card (tag 1).
enum class CertificateTarget { ReceiptLine = 0, StockCard = 1 };

/// The certificates of a receipt line or a stock card (`Sertif_Detail`, bound by the caller):
/// page "Сертификат" edits them; page "Список" lists every distinct certificate, and a
/// double-click copies the chosen one into the current certificate.
/// The established window name: TFormSert.
class LineCertificatesWindow : public QDialog
{
    Q_OBJECT
public:
    LineCertificatesWindow(data::DataModule &dm, CertificateTarget target,
                           QWidget *parent = nullptr);

    ui::DBNavigator *navigator() const { return m_navigator; }
    QTableWidget *list() const { return m_list; }
    /// The goods code a new certificate gets: the card's or the receipt line's.
    double goodsCode() const;

    void reloadList();
    /// Double-click on a list row: asks, then copies it into the current certificate.
    void chooseListRow(int row);
    void cycleSearch();
    void search(const QString &text);

    void done(int result) override;

private:
    void fillNewRow();

    data::DataModule &m_dm;
    CertificateTarget m_target;
    ui::DBNavigator *m_navigator;
    QTableWidget *m_list;
    QLabel *m_searchLabel;
    QLineEdit *m_searchEdit;
    QList<QVariantMap> m_rows;
    CertificateSearch::Mode m_mode = CertificateSearch::Mode::Num;
};

} // namespace kestrel::stock
