#pragma once

#include "stock/rules/receiptrules.h"

#include <QHash>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::engine {
class Table;
}
namespace kestrel::ui {
class DBGrid;
class DBLookupCombo;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::stock {

/// The "Строка документа" page of the receipt window: the editor of the current line (numbers
/// recalculated when a field is left, texts written as they are), its lots with their
/// navigator, the distribution monitor and the line's send and return commands.
///
/// The editor is loaded from the line by `load`; `fieldLeft` says that a field was left
/// changed, and the window then writes `changedDetails` and `input` through the rules.
class ReceiptLinePage : public QWidget
{
    Q_OBJECT
public:
    /// `sumsEditable` says whether the line may now be edited by its sums (a line that is not
    /// distributed): only then does entering a sum field make the sum lead.
    ReceiptLinePage(data::DataModule &dm, std::function<bool()> sumsEditable,
                    QWidget *parent = nullptr);

    /// Loads the editor from the current row of `detail`, or empties it without a line.
    void load(engine::Table *detail, bool hasLine);
    /// The editor's numbers, with which sum the operator entered.
    LineInput input() const;
    /// The texts and dates changed since `load`, by field, dates in the store's form; false
    /// with `badDate` set for a date that does not read.
    bool changedDetails(QVariantMap *details, QString *badDate) const;
    /// Whether a number of the editor was changed since `load`.
    bool numbersChanged() const;
    /// The text of the first number box that holds no number ("abc", "inf"), or empty.
    QString notANumber() const;
    /// The editor can be edited (or not) as a whole.
    void setEditable(bool on);
    /// Puts the focus on the package count, as after a new line.
    void focusPackages();

    QPushButton *returnLine = nullptr; ///< `ButtonReturnLine`
    QPushButton *sendLine = nullptr;   ///< `ButtonSendLine`
    QPushButton *newLine = nullptr;    ///< `ButtonNewLine2`
    QPushButton *deleteLine = nullptr; ///< `ButtonDelLine2`
    QPushButton *sales = nullptr;      ///< `ButtonRashod`: the sales of the document's lines
    QPushButton *certificate = nullptr;
    ui::DBLookupCombo *country = nullptr; ///< the line's country of origin
    ui::DBNavigator *lotNavigator = nullptr;
    QLabel *monitor = nullptr;        ///< `LabelMonitor`
    QPushButton *lotReturn = nullptr; ///< `ButtonLotReturn`
    QPushButton *lotSend = nullptr;   ///< `ButtonLotSend`
    QLabel *info = nullptr;           ///< `LabelInfo`: a click takes the line back for editing

Q_SIGNALS:
    /// A field of the editor was left with a text other than the loaded one.
    void fieldLeft();
    /// A country was chosen in the combo (not while loading).
    void countryChosen(const QVariant &code);
    void infoClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(const QString &field, const QString &caption, bool readOnly);

    std::function<bool()> m_sumsEditable;
    QWidget *m_editor = nullptr;
    QGridLayout *m_grid = nullptr;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QString> m_loaded; ///< editor texts as loaded, to see what was changed
    int m_placed = 0;
    bool m_saleBySum = false;
    bool m_purchaseBySum = false;
    bool m_loading = false;
};

} // namespace kestrel::stock
