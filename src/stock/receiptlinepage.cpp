/*
 * Edits one document line in plain text boxes that are not bound to the table, and shows its lots
 * in a bound grid below. load copies the line into the boxes and remembers each text;
 * numbersChanged and changedDetails later compare the boxes with those texts, and input turns the
 * numeric ones into a LineInput. The page writes nothing to the line itself: it emits fieldLeft,
 * countryChosen or infoClicked. After a line is stored or changed, load has to run again, or the
 * old texts stay the base of the comparison.
 */
#include "receiptlinepage.h"

#include "receiptpageparts.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "ui/dbcheckbox.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"
#include "ui/dbnavigator.h"
#include "ui/typednumber.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace kestrel::stock {

namespace names = data::names;
namespace f = names::field::Detail;

namespace {

// Fifteen significant digits hide the binary tail of a double and drop trailing zeros: 0.1 is
// shown as 0.1 and 12.50 as 12.5.
QString numberText(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15);
}

// An empty box is 0; a text that is no number goes on as NaN, which the line's recalculation
// refuses with a message naming the field, changing nothing.
double parsed(const QString &text)
{
    // Spaces alone count as empty too, in line with notANumber, which passes over such a box.
    if (text.trimmed().isEmpty())
        return 0;
    return ui::typedNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

// A null or unreadable date becomes an empty text. The format is the one changedDetails parses, so
// a date that was shown can be read back.
QString dateOrEmpty(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// sumsEditable is kept and asked each time a box gets the focus, so its answer may change while
// the page lives. It may also be empty, in which case entering a sum box has no special effect.
ReceiptLinePage::ReceiptLinePage(data::DataModule &dm, std::function<bool()> sumsEditable,
                                 QWidget *parent)
    : QWidget(parent)
    , m_sumsEditable(std::move(sumsEditable))
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    returnLine = receiptButton(QStringLiteral("Приход (...)"), QStringLiteral("ButtonReturnLine"),
                               this, QStringLiteral("Вернуть со склада"));
    row->addWidget(returnLine);
    sendLine = receiptButton(QStringLiteral("Склады (...)"), QStringLiteral("ButtonSendLine"), this,
                             QStringLiteral("Отправить на склад"));
    row->addWidget(sendLine);
    newLine = receiptButton(QStringLiteral("+"), QStringLiteral("ButtonNewLine2"), this,
                            QStringLiteral("Новая строка"));
    row->addWidget(newLine);
    deleteLine = receiptButton(QStringLiteral("-"), QStringLiteral("ButtonDelLine2"), this,
                               QStringLiteral("Удалить строку"));
    row->addWidget(deleteLine);
    // "Расход товара" prints the sales of the document's lines, the current lot marked.
    sales = receiptButton(QStringLiteral("Расход товара"), QStringLiteral("ButtonRashod"), this);
    row->addWidget(sales);
    // The exchange buffer of other warehouses' lots has no store in this program yet.
    row->addWidget(pendingButton(
        receiptButton(QStringLiteral("В буффер обмена"), QStringLiteral("ButtonBuffer"), this)));
    certificate = receiptButton(QStringLiteral("Сертификат"), QStringLiteral("ButtonSertif"), this);
    row->addWidget(certificate);
    row->addStretch(1);
    layout->addLayout(row);

    // The panel and its grid must exist before the first place call, which puts its widgets into
    // them.
    m_editor = new QWidget(this);
    m_editor->setObjectName(QStringLiteral("PanelLine"));
    m_grid = new QGridLayout(m_editor);
    // The order of these calls is the layout: three fields to a row, filled from left to right.
    // The twelve fields up to Kol_SkladN1 take rows 0 to 3.
    place(f::Orig_pak, QStringLiteral("В упаковке"), false);
    place(f::Rashod_Sum_SkladN1, QStringLiteral("Покупка"), false);
    place(f::Sum_SkladN2, QStringLiteral("Сумма"), false);
    place(f::Begin_kol, QStringLiteral("Упаковок (ед.товара)"), false);
    place(f::Cena_Prodag, QStringLiteral("Продажа"), false);
    place(f::Sum_SkladN1, QStringLiteral("Сумма"), false);
    place(f::Kol_All, QStringLiteral("Всего"), true);
    place(f::Cena_Pokup, QStringLiteral("БухУчета"), false);
    place(f::Sum_All, QStringLiteral("Сумма"), true);
    place(f::Artikul, QStringLiteral("Артикул"), false);
    place(f::No, QStringLiteral("НСП"), false);
    place(f::Kol_SkladN1, QStringLiteral("№ заказа"), false);
    // The country is chosen from the countries directory; the line keeps its code.
    country = new ui::DBLookupCombo(m_editor);
    country->setObjectName(QStringLiteral("DBLookupComboBoxCountry"));
    country->setMinimumContentsLength(12);
    country->setListSource(dm.sourceOf(names::view::S_CountrDetail), names::field::S_Countr::Kod,
                           names::field::S_Countr::Name);
    country->installEventFilter(this);
    // activated comes only from a choice by the user, even of the same item, and not from the
    // setCurrentIndex in load. The item's data is the country code that the signal carries.
    connect(country, &QComboBox::activated, this, [this](int index) {
        if (!m_loading && index >= 0)
            Q_EMIT countryChosen(country->itemData(index));
    });
    auto *countryLabel = new QLabel(QStringLiteral("Страна"), m_editor);
    countryLabel->setBuddy(country);
    // The combo is placed by hand with the formula of place. Here m_placed is 12, so it opens row
    // 4, and the count must be raised by hand as well.
    m_grid->addWidget(countryLabel, m_placed / 3, (m_placed % 3) * 2);
    m_grid->addWidget(country, m_placed / 3, (m_placed % 3) * 2 + 1);
    ++m_placed;
    place(f::KodTD, QStringLiteral("Код ГТД"), false);
    // Skips the last cell of row 4, number 14, so that the two dates and the certificate's end
    // stand together in row 5.
    ++m_placed;
    place(f::Data_Max, QStringLiteral("Годнен до"), false);
    place(f::Data_Min, QStringLiteral("Предупреждать с"), false);
    // The end of the line's certificate, shown from the certificates bound to the line.
    auto *certificateEnd = new ui::DBEdit(m_editor);
    certificateEnd->setObjectName(QStringLiteral("DBEditDate_Close"));
    certificateEnd->setReadOnly(true);
    // This box is bound to its source and is not in m_edits, so load does not fill it and
    // setEditable does not switch it.
    certificateEnd->setDataSource(dm.sourceOf(names::view::Sertif_Detail));
    certificateEnd->setField(names::field::Sertif::Date_Close);
    auto *certificateLabel = new QLabel(QStringLiteral("Сертификат действует до"), m_editor);
    certificateLabel->setBuddy(certificateEnd);
    m_grid->addWidget(certificateLabel, m_placed / 3, (m_placed % 3) * 2);
    m_grid->addWidget(certificateEnd, m_placed / 3, (m_placed % 3) * 2 + 1);
    layout->addWidget(m_editor);

    namespace s = names::field::Sklad;
    auto *lots = new ui::DBGrid(this);
    lots->setObjectName(QStringLiteral("DBGridSklad"));
    lots->addColumn(s::Kol, QStringLiteral("Кол-во"), 8);
    lots->addColumn(s::CenaProdag, QStringLiteral("Цена"), 9);
    lots->addColumn(QStringLiteral("Nam"), QStringLiteral("Склад"), 14);
    lots->addColumn(s::Kod, QStringLiteral("№/стикер"), 8);
    lots->addColumn(QStringLiteral("proc"), QStringLiteral("%"), 7);
    lots->addColumn(QStringLiteral("Info"), QStringLiteral("<=---=>"), 8);
    lots->setDataSource(dm.sourceOf(names::view::TableSklad));
    layout->addWidget(lots, 1);

    auto *monitorRow = new QHBoxLayout;
    lotNavigator = new ui::DBNavigator(this);
    lotNavigator->setObjectName(QStringLiteral("DBNavigatorSklad"));
    lotNavigator->setToolTip(QStringLiteral("Панель управления таблицой"));
    // Lots can be edited, posted and cancelled from here, but the navigator has no button to
    // insert or delete one.
    lotNavigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                    ui::DBNavigator::Next | ui::DBNavigator::Last |
                                    ui::DBNavigator::Edit | ui::DBNavigator::Post |
                                    ui::DBNavigator::Cancel | ui::DBNavigator::Refresh);
    lotNavigator->setDataSource(dm.sourceOf(names::view::TableSklad));
    monitorRow->addWidget(lotNavigator);
    monitor = new QLabel(this);
    monitor->setObjectName(QStringLiteral("LabelMonitor"));
    monitorRow->addWidget(monitor, 1);
    lotReturn = receiptButton(QStringLiteral("База (.)"), QStringLiteral("ButtonLotReturn"), this,
                              QStringLiteral("Вернуть со склада "));
    monitorRow->addWidget(lotReturn);
    lotSend = receiptButton(QStringLiteral("Склад (.)"), QStringLiteral("ButtonLotSend"), this,
                            QStringLiteral("Отправить на склад"));
    monitorRow->addWidget(lotSend);
    // Whether the current lot is sent, for reading only: sending goes through the buttons.
    auto *sent = new ui::DBCheckBox(this);
    sent->setObjectName(QStringLiteral("DBCheckBoxMove"));
    sent->setDataSource(dm.sourceOf(names::view::TableSklad));
    sent->setField(s::Move_);
    // Mouse and focus are both shut out, so neither a click nor the keyboard can change the tick,
    // while the box keeps its normal look instead of a greyed one.
    sent->setAttribute(Qt::WA_TransparentForMouseEvents);
    sent->setFocusPolicy(Qt::NoFocus);
    monitorRow->addWidget(sent);
    info = new QLabel(this);
    info->setObjectName(QStringLiteral("LabelInfo"));
    info->setToolTip(QStringLiteral("изменить данные"));
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on it into infoClicked.
    info->installEventFilter(this);
    monitorRow->addWidget(info);
    layout->addLayout(monitorRow);
    layout->addWidget(
        new QLabel(QStringLiteral("М о н и т о р  перемещения информации между складами !"), this));
}

// Adds a caption and a box in the next free cell and registers the box in m_edits under its field
// name, the key by which the rest of the page finds it. A field that is read or compared elsewhere
// must be placed here first, since those lookups use the pointer without a null test.
void ReceiptLinePage::place(const QString &field, const QString &caption, bool readOnly)
{
    auto *label = new QLabel(caption, m_editor);
    auto *edit = new QLineEdit(m_editor);
    edit->setObjectName(QStringLiteral("DBEdit") + field);
    edit->setReadOnly(readOnly);
    label->setBuddy(edit);
    // Each field takes a caption column and a box column. Cena_Pokup is the eighth, so m_placed is
    // 7: row 7 / 3 = 2, caption in column (7 % 3) * 2 = 2, box in column 3.
    m_grid->addWidget(label, m_placed / 3, (m_placed % 3) * 2);
    m_grid->addWidget(edit, m_placed / 3, (m_placed % 3) * 2 + 1);
    m_edits.insert(field, edit);
    ++m_placed;
    // Only boxes that can be typed in are watched, so eventFilter does not handle Enter or focus
    // in the two computed totals.
    if (!readOnly)
        edit->installEventFilter(this);
    // editingFinished also comes when the focus merely passes through, so the text is compared
    // with the loaded one and an untouched box stays silent. Where eventFilter takes Enter, it
    // moves the focus, and it is that loss of focus that brings the signal.
    connect(edit, &QLineEdit::editingFinished, this, [this, field] {
        if (!m_loading && m_edits.value(field)->text() != m_loaded.value(field))
            Q_EMIT fieldLeft();
    });
}

// Fills the boxes from the current row of detail and makes their texts the base for later
// comparisons. Without a line every box is emptied and detail is not touched, so it may be null
// only when hasLine is false.
void ReceiptLinePage::load(engine::Table *detail, bool hasLine)
{
    // Holds back fieldLeft and countryChosen while the page itself changes the controls; it is
    // cleared at the end.
    m_loading = true;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it) {
        QString text;
        if (hasLine) {
            const QVariant v = detail->fieldByName(it.key()).value();
            // A null in one of these fields is shown as 0; a null in any other field leaves its
            // box empty.
            static const QStringList numbers{f::Orig_pak,           f::Begin_kol,   f::Kol_All,
                                             f::Rashod_Sum_SkladN1, f::Sum_SkladN2, f::Cena_Prodag,
                                             f::Sum_SkladN1,        f::Cena_Pokup,  f::Sum_All};
            if (it.key().startsWith(QLatin1String("Data_")))
                text = dateOrEmpty(v);
            else if (v.isNull())
                text = numbers.contains(it.key()) ? QStringLiteral("0") : QString();
            else if (v.typeId() == QMetaType::Double)
                text = numberText(v);
            else
                text = v.toString();
        }
        it.value()->setText(text);
        // The text is remembered, not the value, so comparisons are by spelling: over a loaded
        // 12.5, typing 12.50 counts as a change.
        m_loaded.insert(it.key(), text);
    }
    // The list keeps no row for a code that points nowhere: such a line shows no country.
    const QVariant code = hasLine ? detail->fieldByName(f::Country).value() : QVariant();
    // Index -1 clears the choice. findData also returns -1 for a code that is not in the list, so
    // both cases end alike.
    country->setCurrentIndex(code.isNull() ? -1 : country->findData(code.toLongLong()));
    // The marks belong to the line that was being edited; a newly loaded line starts with neither
    // sum marked as entered.
    m_saleBySum = m_purchaseBySum = false;
    m_loading = false;
}

// Takes the numbers from the boxes as they stand, typed but unsaved ones included. The totals
// Kol_All and Sum_All are left out because they are read-only. A text that is no number arrives as
// NaN, so notANumber can be asked first for the text to report.
LineInput ReceiptLinePage::input() const
{
    LineInput in;
    in.origPak = parsed(m_edits.value(f::Orig_pak)->text());
    in.beginKol = parsed(m_edits.value(f::Begin_kol)->text());
    in.purchasePrice = parsed(m_edits.value(f::Rashod_Sum_SkladN1)->text());
    in.purchaseSum = parsed(m_edits.value(f::Sum_SkladN2)->text());
    in.salePrice = parsed(m_edits.value(f::Cena_Prodag)->text());
    in.saleSum = parsed(m_edits.value(f::Sum_SkladN1)->text());
    in.cenaPokup = parsed(m_edits.value(f::Cena_Pokup)->text());
    // These tell that the user has entered the sum box since the last load, at a time when sums
    // were editable. Entering is enough; the text need not have changed.
    in.saleSumEdited = m_saleBySum;
    in.purchaseSumEdited = m_purchaseBySum;
    return in;
}

// Adds only the fields whose text differs from the loaded one, so an untouched line adds nothing.
// It stops at the first unreadable date, puts its text into badDate and returns false; details may
// then already hold earlier changes and must not be stored.
bool ReceiptLinePage::changedDetails(QVariantMap *details, QString *badDate) const
{
    // The texts go as they are; the dates in the store's form.
    for (const QString &key : {f::Artikul, f::No, f::KodTD, f::Kol_SkladN1}) {
        if (m_edits.value(key)->text() != m_loaded.value(key))
            details->insert(key, m_edits.value(key)->text());
    }
    for (const QString &key : {f::Data_Max, f::Data_Min}) {
        const QString text = m_edits.value(key)->text();
        if (text == m_loaded.value(key))
            continue;
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        // An empty box is allowed and means no date, while an impossible one such as 31.02.2024 is
        // refused.
        if (!text.isEmpty() && !d.isValid()) {
            *badDate = text;
            return false;
        }
        // 05.03.2025 goes out as 2025-03-05. An emptied date goes as a null value, unlike an
        // emptied text above, which goes as an empty string.
        details->insert(key, d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd")))
                                         : QVariant());
    }
    return true;
}

// Covers the seven numeric boxes that can be typed in, the same ones that input reads. A number
// field added to one of the lists here, in notANumber or in input belongs in the others too.
// Texts, dates and the country are not counted.
bool ReceiptLinePage::numbersChanged() const
{
    bool numbers = false;
    for (const QString &key : {f::Orig_pak, f::Begin_kol, f::Rashod_Sum_SkladN1, f::Sum_SkladN2,
                               f::Cena_Prodag, f::Sum_SkladN1, f::Cena_Pokup})
        numbers = numbers || m_edits.value(key)->text() != m_loaded.value(key);
    return numbers;
}

// Returns the first text that cannot be read as a number, just as typed. An empty result means
// that there is none; the two cannot be confused, because blank boxes are passed over.
QString ReceiptLinePage::notANumber() const
{
    for (const QString &key : {f::Orig_pak, f::Begin_kol, f::Rashod_Sum_SkladN1, f::Sum_SkladN2,
                               f::Cena_Prodag, f::Sum_SkladN1, f::Cena_Pokup}) {
        const QString text = m_edits.value(key)->text();
        if (!text.trimmed().isEmpty() && !ui::typedNumber(text))
            return text;
    }
    return {};
}

// Switches the boxes and the country combo only. Enabling does not lift the read-only state of the
// totals, and the buttons and the lots are left as they are.
void ReceiptLinePage::setEditable(bool on)
{
    for (QLineEdit *e : std::as_const(m_edits))
        e->setEnabled(on);
    country->setEnabled(on);
}

void ReceiptLinePage::focusPackages()
{
    m_edits.value(f::Begin_kol)->setFocus();
}

// Serves the info label, the country combo and the editable boxes. Returning true ends the event
// here; what is not handled goes on to the base class and then to the widget.
bool ReceiptLinePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == info) {
        Q_EMIT infoClicked();
        return true;
    }
    // Enter is taken before the combo sees it and leads to the best-before date, whose text is
    // selected so that typing replaces it.
    if (watched == country && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QLineEdit *to = m_edits.value(f::Data_Max);
            to->setFocus();
            to->selectAll();
            return true;
        }
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // m_sumsEditable is tested before it is called because calling an empty std::function throws.
    // The marks are only set here and cleared by load, so they outlast the focus. The event is not
    // consumed, so the box still gets its focus normally.
    if (edit && event->type() == QEvent::FocusIn && m_sumsEditable && m_sumsEditable()) {
        if (edit == m_edits.value(f::Sum_SkladN1))
            m_saleBySum = true;
        if (edit == m_edits.value(f::Sum_SkladN2))
            m_purchaseBySum = true;
    }
    if (edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on through the editor in the order the operators type a line.
            static const QHash<QString, QString> next{{f::Orig_pak, f::Begin_kol},
                                                      {f::Begin_kol, f::Rashod_Sum_SkladN1},
                                                      {f::Rashod_Sum_SkladN1, f::Cena_Prodag},
                                                      {f::Cena_Prodag, f::Cena_Pokup},
                                                      {f::Cena_Pokup, f::No},
                                                      {f::No, f::KodTD},
                                                      {f::KodTD, f::Artikul},
                                                      {f::Data_Max, f::Data_Min},
                                                      {f::Data_Min, f::Kol_SkladN1},
                                                      {f::Sum_SkladN2, f::Cena_Prodag},
                                                      {f::Sum_SkladN1, f::Cena_Pokup}};
            // The map is searched backwards, from box to field name; each box is in it once, so
            // the answer is unique.
            const QString field = m_edits.key(edit);
            // The article leads to the country combo, which leads on to the best-before date.
            if (field == f::Artikul) {
                // The combo is no QLineEdit and so is not in m_edits, which is why this step
                // cannot be an entry of the table above.
                country->setFocus();
                return true;
            }
            // A field with no successor, such as Kol_SkladN1, gives an empty name and so a null
            // box; Enter then passes on to the box itself. The sum boxes are not reached by Enter,
            // but from them it rejoins the path: Sum_SkladN2 leads to Cena_Prodag.
            if (QLineEdit *to = m_edits.value(next.value(field))) {
                to->setFocus();
                to->selectAll();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrel::stock
