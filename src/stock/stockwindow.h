#pragma once

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Connection;
}

namespace kestrel::stock {

/// The stock card window (`TFCklad`): every card of the working database to browse and search,
/// and the current card's fields, with the card commands of `StockCards` (remainder transfer,
/// clean-up, accounting price, goods replacement).
class StockWindow : public QDialog
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<bool(QWidget *parent)> passwordWindow; ///< "Товар" asks it first
        std::function<bool(QWidget *parent, qint64 *goods)> pickGoods;
    };

    StockWindow(data::DataModule &dm, int catalogueKod, QWidget *parent = nullptr);

    Hooks &hooks() { return m_hooks; }

    void transferRemainder();
    void cleanUp();
    void replaceGoods();
    qint64 currentCard() const;

    /// The labels "% НДС", "Ед. изм.", "Страна", "Список++++++" and "Список------------": the
    /// small directory over `NDS`, `CI`, the countries, the card's markups or markdowns.
    void openDirectory(QLabel *label);

protected:
    void closeEvent(QCloseEvent *event) override;
    /// Losing the focus re-reads the stock view (`KartaOborot`).
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBrowsePage();
    QWidget *buildEditPage();
    void search(const QString &text);
    void loadCard();
    void fieldLeft(const QString &field);
    /// The list of a listed field (VAT, unit, country) filled from its directory, on `value`.
    void loadList(const QString &field, const QVariant &value);
    void listChosen(const QString &field);
    void accountingPriceLeft();
    void refresh(qint64 card);
    engine::Connection *connection() const;
    void directoryLabel(QLabel *label, const QString &name, const QString &view);

    data::DataModule &m_dm;
    int m_catalogueKod;
    Hooks m_hooks;
    QTabWidget *m_pages = nullptr;
    QCheckBox *m_byName = nullptr;
    QLineEdit *m_search = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    QHash<QString, QComboBox *> m_lists;
    QHash<QString, QString> m_loaded;
    QHash<QLabel *, QString> m_directories; ///< label → the view its directory shows
    QLabel *m_plusList = nullptr;
    QLabel *m_minusList = nullptr;
    bool m_loading = false;
};

} // namespace kestrel::stock
