/*
 * Shows the current `Naklad` row as a header and runs the commands that change it. The constructor
 * makes the widgets without data; setExtraEdits and setExtraFields hand over boxes that stand
 * elsewhere and must come before attach, which binds everything to the data module and lets
 * updateLock follow the row. A typical command takes the code from currentInvoice, asks mayChange,
 * calls a service of the sales rules, reloads through refreshViews and reports through done.
 * m_listButtons and m_lockable hold the controls updateLock enables or disables, and m_filling
 * marks the times when the code itself is changing the two lookups.
 */
#include "invoiceheaderpanel.h"
#include "ui/clicklabel.h"
#include "ui/datebox.h"
#include "ui/elidingcombobox.h"
#include "ui/fieldformat.h"
#include "ui/headervaluelabel.h"

#include "data/datamodule.h"
#include "engine/table.h"
#include "sales/informationwindow.h"
#include "sales/rules/cashlimit.h"
#include "sales/rules/documentnumbers.h"
#include "sales/rules/invoiceheadercommands.h"
#include "sales/rules/invoicelock.h"
#include "sales/rules/invoicepricing.h"
#include "sales/rules/salescontext.h"
#include "sales/rules/salesmessages.h"
#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dblabel.h"
#include "ui/dbnavigator.h"
#include "ui/dbnumberedit.h"
#include "ui/messages.h"
#include "ui/simpledirectorywindow.h"
#include "ui/windowopener.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrel::sales {

using sales::DocumentNumber;

namespace {

const QString kNaklad = QStringLiteral("Naklad");
/// Marks the number and search boxes that `fitNumberBoxes` sizes.
constexpr const char *kNumberWidth = "kestrelNumberWidth";
/// The widest number those boxes show whole.
const QString kNumberSample = QStringLiteral("00000000");

// The last return takes whatever field is left. Among the boxes that draw a number this is
// `N_SHET`; the certificate sum would land here too, but enterNumberBox turns it away before
// asking.
sales::DocumentNumber numberOf(const QString &field)
{
    if (field == u"N_nakladnoi")
        return DocumentNumber::ReceiptOrder;
    if (field == u"N_ScetFact")
        return DocumentNumber::CertificateOrder;
    return DocumentNumber::TaxInvoice;
}

QString money(double v)
{
    return ui::displayLocale().toString(v, 'f', 2);
}

} // namespace

InvoiceHeaderPanel::InvoiceHeaderPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelNaklad"));
    // Rows of their own rather than one grid: a grid gives each column the width of its widest
    // cell in any row, which made the header wider than a 1024-pixel screen. Each row holds
    // what belongs together and is no wider than the narrowest page leaves it; the widths come
    // from each box's own font. The controls are made in their keyboard order, which the rows
    // do not change.
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    // Each call adds a row below the one before, so the order of the six calls that follow is the
    // order on screen from top to bottom.
    auto row = [rows] {
        auto *r = new QHBoxLayout;
        r->setSpacing(4);
        rows->addLayout(r);
        return r;
    };
    QHBoxLayout *valueRow = row();
    QHBoxLayout *sumRow = row();
    QHBoxLayout *buttonRow = row();
    QHBoxLayout *lookupRow = row();
    QHBoxLayout *searchRow = row();
    QHBoxLayout *certificateRow = row();

    // The object name is also the key in m_valueLabels by which attach finds the label to bind it.
    // A name changed here and not there leaves the label without data.
    auto label = [this](const char *name, const char *hint, const QString &sample) {
        auto *l = new ui::HeaderValueLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setToolTip(QString::fromUtf8(hint));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setSample(sample);
        m_valueLabels.insert(QLatin1String(name), l);
        return l;
    };
    // Buttons made here join m_listButtons, and the lockable ones join m_lockable as well.
    // updateLock goes through m_lockable second, so for a button in both lists the lock has the
    // last word.
    auto button = [this](const char *text, const char *name, const char *hint, bool lockable,
                         void (InvoiceHeaderPanel::*run)()) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QToolButton::clicked, this, run);
        if (lockable)
            m_lockable.append(b);
        m_listButtons.append(b);
        return b;
    };

    // The widest texts the boxes show whole: a date, a code, a sum up to ten million; a name
    // gets what its row leaves beyond its sample.
    const QString date = QStringLiteral("00.00.0000");
    const QString code = QStringLiteral("0000000");
    const QString sumSample = QStringLiteral("-9 999 999,99");
    // First rows: dates, client, code and user; then the sums.
    auto *saleDate = label("DBTextData", "Дата=>дата реализации", date);
    auto *created = label("DBTextCreateDate", "Дата создания", date);
    // eventFilter turns a double click on either date into realizationFromDate.
    saleDate->installEventFilter(this);
    created->installEventFilter(this);
    m_lockable.append(saleDate);
    auto *client = label("DBTextKlient", "", code);
    // The client's kind and name takes the room the row leaves; a long one is cut.
    auto *firmType = label("DBTextStrTip", "", QStringLiteral("Розничный"));
    firmType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *kod = label("DBTextKod", "", code);
    auto *sum = label("DBTextSumSkid", "Сумма со скидкой", sumSample);
    auto *list = label("DBTextSumProdagi", "Сумма без скидки", sumSample);
    auto *income = label("DBTextDohod", "Доход", sumSample);
    auto *discount = label("DBTextSkid", "скидка/наценка", sumSample);
    auto *user = label("DBTextUser", "ввел пользователь", QStringLiteral("Администратор"));
    for (QWidget *w : {static_cast<QWidget *>(saleDate), static_cast<QWidget *>(created),
                       static_cast<QWidget *>(client), static_cast<QWidget *>(firmType),
                       static_cast<QWidget *>(kod), static_cast<QWidget *>(user)})
        valueRow->addWidget(w);
    for (QWidget *w : {static_cast<QWidget *>(sum), static_cast<QWidget *>(list),
                       static_cast<QWidget *>(income), static_cast<QWidget *>(discount)})
        sumRow->addWidget(w);

    // The buttons, then the seller and payment lookups.
    buttonRow->addWidget(button("Кл&иент", "ButtonKlient", "Выбор клиента", true,
                                &InvoiceHeaderPanel::chooseClient));
    // Not lockable, like the sellers' directory after it: these two follow the `listed` state
    // alone, so the `changes` state of a locked invoice does not touch them.
    buttonRow->addWidget(button("&№/[]", "ButtonSystem", "№ документов/фильтры", false,
                                &InvoiceHeaderPanel::numbering));
    buttonRow->addWidget(button("Фирм&ы", "ButtonFirm", "Справочник продавцов", false,
                                &InvoiceHeaderPanel::sellers));
    buttonRow->addWidget(button("Да&та", "ButtonData", "Изменение даты накладной", true,
                                &InvoiceHeaderPanel::changeDate));
    auto *add = button("+", "ButtonAddNaklad", "Добавить накладную", false,
                       &InvoiceHeaderPanel::newInvoice);
    m_listButtons.removeOne(add); // a new invoice needs no current one
    buttonRow->addWidget(add);
    buttonRow->addWidget(button("-", "ButtonDelNaklad", "Удалить документ", true,
                                &InvoiceHeaderPanel::deleteInvoice));
    buttonRow->addWidget(
        button("ПО", "ButtonPO", "Тип документа", true, &InvoiceHeaderPanel::toggleType));
    buttonRow->addWidget(button("Р&еализация до", "ButtonDateReal", "Изменение даты реализации",
                                true, &InvoiceHeaderPanel::realizationDate));
    buttonRow->addWidget(button("в/+", "ButtonNP", "НСП в - втом числе/+к сумме по позиции", true,
                                &InvoiceHeaderPanel::recalculate));
    buttonRow->addStretch(1);
    // The seller's name takes the room the row leaves; a long one is cut, and the list that
    // opens shows it whole.
    m_seller = new ui::ElidingComboBox(this);
    m_seller->setObjectName(QStringLiteral("DBLookupComboBoxProdavec"));
    m_seller->setToolTip(QStringLiteral("Выбор продавца"));
    m_seller->setMinimumContentsLength(10);
    m_seller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // `activated` reports a pick by the user and stays silent when updateLock sets the index, so
    // showing another invoice does not write its seller back. The same holds for the payment
    // method.
    connect(m_seller, &QComboBox::activated, this, &InvoiceHeaderPanel::sellerChosen);
    m_lockable.append(m_seller);
    lookupRow->addWidget(m_seller, 1);
    // "Тип": the payment methods, by the label routine (digit 6).
    auto *methods = new ui::ClickLabel(QStringLiteral("Тип"), this);
    methods->setObjectName(QStringLiteral("Label6"));
    methods->setCursor(Qt::PointingHandCursor);
    connect(methods, &ui::ClickLabel::clicked, this,
            [this, methods] { openLabelDirectory(methods->objectName(), methods->text()); });
    lookupRow->addWidget(methods);
    m_method = new ui::ElidingComboBox(this);
    m_method->setObjectName(QStringLiteral("DBLookupComboBoxMet"));
    m_method->setToolTip(QStringLiteral("Выбор системы оплаты счета"));
    // Wide enough for the installation's longest method; a longer one typed into the
    // directory is cut rather than widening the window.
    m_method->setSample(QStringLiteral("Безналичный расчет"));
    connect(m_method, &QComboBox::activated, this, &InvoiceHeaderPanel::methodChosen);
    m_lockable.append(m_method);
    lookupRow->addWidget(m_method);

    // The number boxes, each at the head of its searches: the receipt order's before the
    // searches, the certificate's in their row before the certificate's searches.
    for (const auto &[field, name, hint] :
         {std::tuple{"N_nakladnoi", "DBEditNakl", "№ приходного ордера"},
          std::tuple{"N_ScetFact", "DBEditSert", "№ ПО за сертификат"},
          std::tuple{"SUM_Sertifikat", "DBEditSumSert", "Сумма за сертификат"}}) {
        auto *e = new ui::DBNumberEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(QString::fromUtf8(hint));
        e->setField(QLatin1String(field));
        // fitNumberBoxes looks for this property, so a box without it keeps the width its layout
        // gives.
        e->setProperty(kNumberWidth, true);
        // Entering and leaving the box matter: eventFilter passes them to enterNumberBox and
        // leaveNumberBox, together with the field this box is stored under.
        e->installEventFilter(this);
        m_numberEdits.insert(QLatin1String(field), e);
        m_lockable.append(e);
        // The string_view makes the comparison look at the characters; two plain `const char *`
        // would be compared by address.
        QHBoxLayout *r = field == std::string_view("N_nakladnoi") ? searchRow : certificateRow;
        r->addWidget(new QLabel(QString::fromUtf8(hint), this));
        r->addWidget(e);
    }
    for (const auto &[field, name, hint] :
         {std::tuple{"Legal", "DBCheckBoxLegal", "Отметка о приходнике"},
          std::tuple{"Oplata", "DBCheckBoxOplata", "Образование НП "}}) {
        auto *c = new ui::DBCheckBox(
            field == std::string_view("Legal") ? QStringLiteral("&П") : QStringLiteral("НП"), this);
        c->setObjectName(QLatin1String(name));
        c->setToolTip(QString::fromUtf8(hint));
        c->setField(QLatin1String(field));
        // Read-only: "ПО" and "в/+" change them, through their commands.
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The mouse attribute does not stop the keyboard; without focus the box is not reached by
        // Tab or toggled with Space.
        c->setFocusPolicy(Qt::NoFocus);
        m_lockable.append(c);
        sumRow->addWidget(c);
    }
    auto *certificate = new QToolButton(this);
    certificate->setObjectName(QStringLiteral("LabelC"));
    certificate->setText(QStringLiteral("&C"));
    certificate->setToolTip(QStringLiteral("Сертификат"));
    certificate->setAutoRaise(true);
    // This button joins neither list, so the certificate row can be opened and closed whatever the
    // state of the invoice.
    connect(certificate, &QToolButton::clicked, this, &InvoiceHeaderPanel::toggleCertificateRow);
    sumRow->addWidget(certificate);

    // The searches and the date picker.
    for (const auto &[name, hint, field, whole] :
         {std::tuple{"EditSearchPO", "Поиск по № ПО", "N_nakladnoi", true},
          std::tuple{"EditSearchKod", "Поиск по коду документа", "Kod", true},
          std::tuple{"EditSearchSert", "Поиск по № ПО за сертификат", "N_ScetFact", true},
          std::tuple{"MaskEditSearchSum", "Поиск по общей сумме документа", "SumSkid", false},
          std::tuple{"MaskEditSearchSumSert", "Поиск по сумме за серификат", "SUM_Sertifikat",
                     false}}) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(QString::fromUtf8(hint));
        e->setProperty(kNumberWidth, true);
        if (!whole)
            e->setText(QStringLiteral("0"));
        const QString f = QLatin1String(field);
        // Runs at each keystroke: typing 125 looks for 1, then 12, then 125. Text set by code does
        // not emit `textEdited`, which is why the starting "0" of the sum boxes searches nothing.
        connect(e, &QLineEdit::textEdited, this,
                [this, f, exact = whole](const QString &text) { search(f, text, exact); });
        // Not added to m_lockable: a search moves to another invoice and changes none, so it has
        // to work from a locked one too.
        m_listButtons.append(e);
        m_searchBoxes.insert(QLatin1String(name), e);
        (f == u"N_ScetFact" || f == u"SUM_Sertifikat" ? certificateRow : searchRow)->addWidget(e);
    }
    m_datePicker = new ui::DateBox(QDate::currentDate(), this);
    m_datePicker->setObjectName(QStringLiteral("DateTimePicker1"));
    m_datePicker->setToolTip(QStringLiteral("Поиск по дате"));
    m_datePicker->setCalendarPopup(true);
    // The same day-month-year digits as every date box, whatever the system locale says.
    m_datePicker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Tag 1: the picker follows the start of the working period, and sets it.
    m_datePicker->setProperty("tag", 1);
    // Connected after the box got today's date, so building the panel picks no period. The table
    // moves to the date first and periodPicked follows, also when there is no table to move.
    connect(m_datePicker, &QDateEdit::userDateChanged, this, [this](const QDate &d) {
        if (engine::Table *t = m_dm ? m_dm->table(kNaklad) : nullptr)
            t->locate(QStringLiteral("Data"), d);
        Q_EMIT periodPicked(d);
    });
    searchRow->addWidget(m_datePicker);
    m_navigator = new ui::DBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigatorNaklad"));
    m_navigator->setToolTip(QStringLiteral("Панель управления таблицой"));
    m_navigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                   ui::DBNavigator::Next | ui::DBNavigator::Last |
                                   ui::DBNavigator::Post | ui::DBNavigator::Refresh);
    m_navigator->setFlat(true);
    // The page places it: the header's rows have no room left at 1024 pixels.
    for (QHBoxLayout *r : {sumRow, certificateRow, searchRow})
        r->addStretch(1);
    // Both maps give a null pointer for an unknown key, and the loops over m_certificateRow call
    // each entry unchecked, so these names must match the tables above.
    m_certificateRow << m_numberEdits.value(QStringLiteral("N_ScetFact"))
                     << m_numberEdits.value(QStringLiteral("SUM_Sertifikat"))
                     << m_searchBoxes.value(QStringLiteral("EditSearchSert"))
                     << m_searchBoxes.value(QStringLiteral("MaskEditSearchSumSert"));
    // The captions were made in the loop over the number boxes and not kept, so they are found by
    // their text. That text is the hint given there: changing one without the other leaves a
    // caption standing when its box is hidden.
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l->text() == u"№ ПО за сертификат" || l->text() == u"Сумма за сертификат")
            m_certificateRow.append(l);
    }
    // The certificate row starts out of sight.
    for (QWidget *w : std::as_const(m_certificateRow))
        w->setVisible(false);
    fitNumberBoxes();
}

// Called at the end of the constructor, once the boxes exist, and again from changeEvent. The
// search also meets line edits that live inside other controls, such as the date picker's, and the
// property check passes them by.
void InvoiceHeaderPanel::fitNumberBoxes()
{
    // As wide as an eight-digit number in the box's own font, whatever font the window gives.
    for (auto *w : findChildren<QLineEdit *>()) {
        if (!w->property(kNumberWidth).toBool())
            continue;
        const QFontMetrics fm = w->fontMetrics();
        QStyleOptionFrame opt;
        opt.initFrom(w);
        // The width of the eight digits plus two letters x of spare room; sizeFromContents then
        // adds the frame and margins of the current style.
        const QSize text(fm.horizontalAdvance(kNumberSample) + 2 * fm.horizontalAdvance(u'x'),
                         fm.height());
        w->setFixedWidth(w->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, w).width());
    }
}

// A fixed width does not grow with the font, so a larger font would cut the numbers if the boxes
// were not measured again. Setting the width raises no FontChange, so this does not call itself.
void InvoiceHeaderPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitNumberBoxes();
}

void InvoiceHeaderPanel::toggleCertificateRow()
{
    m_certificateShown = !m_certificateShown;
    for (QWidget *w : std::as_const(m_certificateRow))
        w->setVisible(m_certificateShown);
}

// Takes the same way as typing into the code box. setText emits no `textEdited`, so the search has
// to be started by hand, and the box is left showing the code that was looked for.
void InvoiceHeaderPanel::searchByCode(qint64 kod)
{
    QLineEdit *box = m_searchBoxes.value(QStringLiteral("EditSearchKod"));
    if (!box)
        return;
    box->setText(QString::number(kod));
    search(QStringLiteral("Kod"), box->text(), true);
}

// Moves `Naklad` to the row whose field equals the text. `whole` selects the parsing: numbers and
// codes are read as integers, sums as doubles, so 12.5 is refused in a code box and accepted in a
// sum box.
void InvoiceHeaderPanel::search(const QString &field, const QString &text, bool whole)
{
    engine::Table *t = m_dm ? m_dm->table(kNaklad) : nullptr;
    // An emptied box is no mistake: erasing the text to type another number must not raise the
    // message below.
    if (!t || text.isEmpty())
        return;
    bool ok = false;
    const QVariant value = whole ? QVariant(text.toLongLong(&ok)) : QVariant(text.toDouble(&ok));
    if (!ok) {
        ui::showError(this, QStringLiteral("Неправильное значение параметра поиска!"));
        return;
    }
    // The outcome of locate is not looked at, so a number without a match brings no message, which
    // suits a search that runs on half-typed input.
    t->locate(field, value);
}

// Just remembers the two edits; attach binds them and skips one that is null. Given after attach,
// they would stay unbound until the next attach.
void InvoiceHeaderPanel::setExtraEdits(ui::DBEdit *taxInvoiceNumber, ui::DBEdit *orderNumber)
{
    m_taxInvoiceNumber = taxInvoiceNumber;
    m_orderNumber = orderNumber;
}

void InvoiceHeaderPanel::setExtraFields(ui::DBDateEdit *realizationDate, ui::DBEdit *paymentMethod)
{
    m_realizationDate = realizationDate;
    m_paymentMethod = paymentMethod;
    if (m_realizationDate) {
        // Typing is closed because the date is changed through the commands, which hand it to
        // `changeRealizationDate`; the box merely shows the result.
        m_realizationDate->link()->setReadOnly(true);
        m_realizationDate->setToolTip(QStringLiteral("Изменение даты реализации"));
        m_lockable.append(m_realizationDate);
    }
    if (m_paymentMethod) {
        m_paymentMethod->link()->setReadOnly(true);
        m_paymentMethod->setToolTip(QStringLiteral("Тип оплат"));
    }
}

// Keeps the addresses of the data module and the window opener, so both must outlive the panel's
// use of them. The lock label may be null. The extra edits and fields must already be set, since
// they are bound here.
void InvoiceHeaderPanel::attach(data::DataModule &dm, ui::WindowOpener &windows, QLabel *lockText)
{
    m_dm = &dm;
    m_windows = &windows;
    m_lockText = lockText;
    engine::DataSource *naklad = dm.source(QStringLiteral("DSNaklad"));
    const QList<QPair<const char *, const char *>> bound = {
        {"DBTextData", "Data"},          {"DBTextCreateDate", "CreateDate"},
        {"DBTextKlient", "Kod_Klienta"}, {"DBTextKod", "Kod"},
        {"DBTextSumSkid", "SumSkid"},    {"DBTextSumProdagi", "Sum_Prodagi"},
        {"DBTextDohod", "Dohod"},        {"DBTextSkid", "Skid"}};
    for (const auto &[name, field] : bound) {
        if (ui::DBLabel *l = m_valueLabels.value(QLatin1String(name))) {
            l->setDataSource(naklad);
            l->setField(QLatin1String(field));
        }
    }
    // The client's kind and name comes from a source of its own, as does the user's name below;
    // the labels bound in the loop above read `Naklad` itself.
    if (ui::DBLabel *l = m_valueLabels.value(QStringLiteral("DBTextStrTip"))) {
        l->setDataSource(dm.source(QStringLiteral("DSKlient_Nakl")));
        l->setField(QStringLiteral("StrTip"));
    }
    if (ui::DBLabel *l = m_valueLabels.value(QStringLiteral("DBTextUser"))) {
        l->setDataSource(dm.source(QStringLiteral("DSNakladUser")));
        l->setField(QStringLiteral("Name"));
    }
    for (ui::DBEdit *e : std::as_const(m_numberEdits))
        e->setDataSource(naklad);
    m_navigator->setDataSource(naklad);
    if (m_realizationDate) {
        m_realizationDate->setDataSource(naklad);
        m_realizationDate->setField(QStringLiteral("DateReal"));
    }
    if (m_paymentMethod) {
        m_paymentMethod->setDataSource(naklad);
        m_paymentMethod->setField(QStringLiteral("Met"));
    }
    for (auto *c : findChildren<ui::DBCheckBox *>())
        c->setDataSource(naklad);
    // The left column's number edits belong to the header too.
    {
        for (const auto &[e, field] :
             {std::pair{m_taxInvoiceNumber, "N_SHET"}, std::pair{m_orderNumber, "N_Zakaz"}}) {
            if (!e)
                continue;
            e->setDataSource(naklad);
            e->setField(QLatin1String(field));
            if (QLatin1String(field) == u"N_SHET") {
                e->setToolTip(QStringLiteral("№ счёт-фактуры"));
                // Only this one of the two edits draws a number when entered, so it gets the event
                // filter and a place in m_numberEdits. The order number is bound and locked like
                // the rest but has no focus action.
                e->installEventFilter(this);
                m_numberEdits.insert(QStringLiteral("N_SHET"), e);
            } else {
                e->setToolTip(QStringLiteral("№ счёта-заказа"));
            }
            m_lockable.append(e);
        }
    }
    if (naklad) {
        // The unique connection keeps a second attach to the same source from running updateLock
        // twice for each change.
        connect(naklad, &engine::DataSource::rowChanged, this, &InvoiceHeaderPanel::updateLock,
                Qt::UniqueConnection);
        connect(naklad, &engine::DataSource::layoutChanged, this, &InvoiceHeaderPanel::updateLock,
                Qt::UniqueConnection);
    }
    // The lists are filled before updateLock, which picks the seller and payment method of the
    // invoice by searching the entries.
    fillLookups();
    updateLock();
}

// Rebuilds both lookups from their tables, each entry carrying the name as text and the code as a
// double. Clearing loses the selection, so a caller must let updateLock run afterwards, directly
// or through refreshViews. A table that is missing or closed leaves its list empty.
void InvoiceHeaderPanel::fillLookups()
{
    if (!m_dm)
        return;
    // While this is set, sellerChosen and methodChosen return at once, so a change made by the
    // refill cannot be taken for a choice.
    m_filling = true;
    m_seller->clear();
    m_method->clear();
    for (const auto &[combo, view, kodField, nameField] :
         {std::tuple{m_seller, "REKVIZ_", "KOD", "NAME"},
          std::tuple{m_method, "NakladMet", "Kod", "Name"}}) {
        engine::Table *t = m_dm->table(QLatin1String(view));
        if (!t || !t->isActive())
            continue;
        // The walk ends at the end of the table or at the first step that fails; entries read up
        // to then stay in the list.
        for (Status s = t->first(); s && !t->eof() && !t->isEmpty(); s = t->next())
            combo->addItem(t->fieldByName(QLatin1String(nameField)).asString(),
                           t->fieldByName(QLatin1String(kodField)).asFloat());
    }
    m_filling = false;
}

// Zero stands for no invoice: no data module, no table, a closed one or an empty one. A code other
// than zero therefore also proves that the module and an open table exist, and updateLock relies
// on that.
qint64 InvoiceHeaderPanel::currentInvoice() const
{
    engine::Table *t = m_dm ? m_dm->table(kNaklad) : nullptr;
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    return t->fieldByName(QStringLiteral("Kod")).asInteger();
}

// The seller on whom the `REKVIZ` table stands, not the one chosen in the lookup or stored in the
// invoice. New invoices and drawn numbers use it; zero means there is none.
double InvoiceHeaderPanel::currentSeller() const
{
    engine::Table *t = m_dm ? m_dm->table(QStringLiteral("REKVIZ")) : nullptr;
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    return t->fieldByName(QStringLiteral("KOD")).asFloat();
}

// Tells whether the current invoice may be changed and shows the reason if not; with no invoice it
// refuses silently. The lock is tested before the operator, so a locked invoice of someone else
// reports the lock. m_dm is used unchecked, so callers test it first.
bool InvoiceHeaderPanel::mayChange()
{
    engine::Table *t = m_dm->table(kNaklad);
    if (!t || currentInvoice() == 0)
        return false;
    const double lock = t->fieldByName(QStringLiteral("KodPoruch")).asFloat();
    // Any positive `KodPoruch` locks the invoice, and the value goes into the message. done shows
    // that text and returns false for it, which becomes the refusal.
    if (lock > 0)
        return done(sales::SalesMessages::locked(lock));
    if (t->fieldByName(QStringLiteral("Operator")).asFloat() !=
        m_dm->workSession().userKod().toDouble())
        return done(sales::SalesMessages::otherOperator());
    return true;
}

// An empty text means success. Callers turn a good Status into an empty string and a bad one into
// its error, so one call both shows the failure and gives the answer to return.
bool InvoiceHeaderPanel::done(const QString &refusal)
{
    if (!refusal.isEmpty())
        ui::showError(this, refusal);
    return refusal.isEmpty();
}

// Run after a command's service, before its error is shown, so the message appears over what is
// really stored. The code is that of the invoice to stand on afterwards; zero, as after a
// deletion, leaves the row to the refresh and skips the cash limit.
void InvoiceHeaderPanel::refreshViews(qint64 invoiceKod)
{
    // Each refresh is reported on its own: one that fails does not keep the others stale.
    for (const char *view : {"Naklad", "Rashod", "Klient_Nakl", "Klient_", "system"}) {
        engine::Table *t = m_dm->table(QLatin1String(view));
        if (t && t->isActive() && !ui::succeeded(this, t->refresh()))
            return;
    }
    if (engine::Table *t = m_dm->table(kNaklad); t && invoiceKod != 0)
        t->locate(QStringLiteral("Kod"), invoiceKod);
    updateLock();
    // The commands write the header through their services, not by a post of the view: the
    // warning a post would give comes here, once the change has committed.
    if (invoiceKod != 0 && currentInvoice() == invoiceKod)
        CashLimit::warn(*m_dm);
}

void InvoiceHeaderPanel::recalculate()
{
    const qint64 kod = currentInvoice();
    // The order of the tests matters: mayChange uses m_dm unchecked and may show a message, so it
    // comes last. The other commands that call it keep the same order.
    if (!m_dm || kod == 0 || !mayChange())
        return;
    const Status s = sales::InvoicePricing(sales::SalesContext::of(*m_dm))
                         .recalculate(kod, sales::RecalcStart::Button);
    refreshViews(kod);
    done(s ? QString() : s.error());
}

// Maps the last digit in a label's name to a directory: `Label6` gives 6, hence sources[5],
// `DSNakladMet`. The digits 0, 8 and 9 and a name without digits give an empty string, and
// openLabelDirectory then opens nothing.
QString InvoiceHeaderPanel::labelDirectorySource(const QString &labelName)
{
    static const char *const sources[] = {
        "DSSprCivil", "DSS_Status",  "DSTipOrder", "DSSprCivil_PokupSh",
        "DSS_Sys",    "DSNakladMet", "DSS_Text"};
    // Reading from the right means one digit counts: a name ending in 12 is taken as 2, and
    // letters after the last digit are passed over.
    for (qsizetype i = labelName.size() - 1; i >= 0; --i) {
        const QChar c = labelName.at(i);
        if (!c.isDigit())
            continue;
        const int digit = c.digitValue();
        return digit >= 1 && digit <= 7 ? QLatin1String(sources[digit - 1]) : QString();
    }
    return {};
}

// Opens the directory that belongs to a label, with the label's caption as its title. Without a
// source or a window opener it returns quietly, so labels without a directory can be passed too.
void InvoiceHeaderPanel::openLabelDirectory(const QString &labelName, const QString &caption)
{
    const QString name = labelDirectorySource(labelName);
    engine::DataSource *source = m_dm && !name.isEmpty() ? m_dm->source(name) : nullptr;
    if (!source || !m_windows)
        return;
    ui::SimpleDirectoryWindow window(source, caption, this);
    if (name == u"DSNakladMet")
        window.navigator()->setVisibleButtons(ui::SimpleDirectoryWindow::ReducedButtons);
    (void)m_windows->exec(window); // the directory edits its view; nothing to read back
    window.unbind();
    // The payment-method list of the header reads the directory.
    if (name == u"DSNakladMet") {
        fillLookups();
        updateLock();
    }
}

// Puts a control from outside the panel under the lock. It joins both lists and gets its state at
// once. The lists keep the bare pointer and drop no entry later, so the control must live as long
// as the panel.
void InvoiceHeaderPanel::followLock(QWidget *control)
{
    if (!control)
        return;
    m_lockable.append(control);
    m_listButtons.append(control);
    updateLock();
}

// Like followLock, but the control follows only the `listed` state and stays out of the lock.
void InvoiceHeaderPanel::followList(QWidget *control)
{
    if (!control)
        return;
    m_listButtons.append(control);
    updateLock();
}

// Both hooks may be empty. The first moves the focus to where goods are looked for; the second,
// when it returns true, keeps newInvoice from doing so.
void InvoiceHeaderPanel::setFocusHooks(std::function<void()> focusSearchTarget,
                                       std::function<bool()> perGoods)
{
    m_focusSearchTarget = std::move(focusSearchTarget);
    m_perGoods = std::move(perGoods);
}

void InvoiceHeaderPanel::focusSearchTarget()
{
    if (m_focusSearchTarget)
        m_focusSearchTarget();
}

void InvoiceHeaderPanel::newInvoice()
{
    if (!m_dm)
        return;
    if (ui::confirm(this, QStringLiteral("Добавить накладную?"))) {
        // The new invoice takes the seller on whom `REKVIZ` stands and the legal-only setting of
        // the filter.
        auto made = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm))
                        .create({currentSeller(), m_dm->filterState().legalOnly});
        if (!ui::succeeded(this, Status::from(made)))
            return;
        // Must precede chooseClient, which works on the current invoice: the refresh brings the
        // new row into the table and makes it the current one.
        refreshViews(made->kod);
        if (made->chooseClient)
            chooseClient();
    }
    // Declined or made, the operator goes on where goods are looked for, unless the
    // remainders are shown per goods.
    if (!m_perGoods || !m_perGoods())
        focusSearchTarget();
}

// After the confirmation there are four endings: refused because of goods, shown as plain
// information; any other error; deleted; or kept because of payments, which are then listed in a
// window.
void InvoiceHeaderPanel::deleteInvoice()
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0)
        return;
    if (!ui::confirm(this, QStringLiteral("Удалить документ?"))) {
        focusSearchTarget();
        return;
    }
    auto out = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm)).remove(kod);
    if (!out) {
        // The cause is recognised by comparing texts, so the service must return exactly this
        // message for the case to be treated as information.
        if (out.error() == sales::SalesMessages::hasGoods()) {
            ui::showInfo(this, out.error(), QStringLiteral("Сообщение"));
            focusSearchTarget();
        } else {
            ui::showError(this, out.error());
        }
        return;
    }
    if (out->deleted) {
        // Zero, because the deleted code can no longer be found.
        refreshViews(0);
        focusSearchTarget();
        return;
    }
    // TFormInfo: the payments that keep the invoice.
    QList<QStringList> rows{
        {QStringLiteral("ДАТА"), QStringLiteral("СУММА"), QStringLiteral("ПРИМЕЧАНИЕ")}};
    // Payments of 100 and 250.5 make the last row show 350.5 with two decimals. The third cell of
    // that row holds the payment figure of the document itself, for comparison with this total.
    double total = 0;
    for (const sales::InvoicePayment &p : std::as_const(out->payments)) {
        rows.append({p.date.toString(QStringLiteral("dd.MM.yyyy")), money(p.sum), p.note});
        total += p.sum;
    }
    rows.append({QStringLiteral("ИТОГО"), money(total),
                 money(out->invoicePayment) + QStringLiteral(" по расчету в документе ")});
    sales::InformationWindow info(sales::SalesMessages::paymentsFirst(), rows, this);
    info.resize(520, 300);
    m_windows->exec(info);
}

// Two checks come before the directory opens: mayChange for lock and operator, then the service's
// own check of the lines. The directory returns the client's code as text, and an empty text
// counts as a cancel.
void InvoiceHeaderPanel::chooseClient()
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0 || !mayChange())
        return;
    // A line forwarded to another warehouse refuses the change before the operator chooses.
    sales::InvoiceHeaderCommands commands(sales::SalesContext::of(*m_dm));
    if (const Status may = commands.mayChangeClient(kod); !done(may ? QString() : may.error()))
        return;
    // With the invoice's client as its argument the directory is a choice standing on it.
    const ui::WindowResult r = m_windows->open(
        {QStringLiteral("TFKlient"), this, m_dm, m_dm->workSession().catalogueKod(),
         m_dm->table(kNaklad)->fieldByName(QStringLiteral("Kod_Klienta")).asFloat()});
    // Cancelled: nothing changes, not even the client's total.
    if (!r.accepted || r.text.isEmpty())
        return;
    const Status s = commands.changeClient(kod, r.text.toDouble());
    refreshViews(kod);
    done(s ? QString() : s.error());
}

// Either answer to the question goes on, one to the sale date and the other to the creation date;
// the way out is to cancel the calendar, which opens on the present value of the chosen date.
void InvoiceHeaderPanel::changeDate()
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0 || !mayChange())
        return;
    const bool saleDateChosen =
        ui::confirm(this, QStringLiteral("Смена даты расхода [Да] - Смена даты создания [Нет]?"));
    const QString field = saleDateChosen ? QStringLiteral("Data") : QStringLiteral("CreateDate");
    const QDate current = m_dm->table(kNaklad)->fieldByName(field).value().toDate();
    const ui::WindowResult r = m_windows->open(
        {QStringLiteral("TFKalendar"), this, m_dm, m_dm->workSession().catalogueKod(), current});
    if (!r.accepted)
        return;
    // The calendar hands its date back as ISO text, whatever format the boxes show; text in
    // another form would give an invalid date.
    const QDate picked = QDate::fromString(r.text, Qt::ISODate);
    const Status s =
        sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm))
            .changeDate(kod,
                        saleDateChosen ? sales::InvoiceDate::Data : sales::InvoiceDate::CreateDate,
                        picked);
    refreshViews(kod);
    done(s ? QString() : s.error());
}

void InvoiceHeaderPanel::realizationDate()
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0)
        return;
    const QDate current =
        m_dm->table(kNaklad)->fieldByName(QStringLiteral("DateReal")).value().toDate();
    const ui::WindowResult r = m_windows->open(
        {QStringLiteral("TFKalendar"), this, m_dm, m_dm->workSession().catalogueKod(), current});
    if (!r.accepted)
        return;
    const Status s = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm))
                         .changeRealizationDate(kod, QDate::fromString(r.text, Qt::ISODate));
    refreshViews(kod);
    done(s ? QString() : s.error());
}

// Sends an invalid date in place of a picked one, the request to set the realization date back to
// the issue date, as the closing message tells the user. Reached by a double click on one of the
// two dates.
void InvoiceHeaderPanel::realizationFromDate()
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0)
        return;
    const Status s = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm))
                         .changeRealizationDate(kod, QDate());
    refreshViews(kod);
    // done returns true only for an empty error, so the confirmation is not shown after a failure.
    if (done(s ? QString() : s.error()))
        ui::showInfo(this, QStringLiteral("Вы поменяли дату реализации=дате выписки!"));
}

// No target type is passed: the service itself flips the type of the invoice, and the refresh
// brings the new state to the read-only check box.
void InvoiceHeaderPanel::toggleType()
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0 || !mayChange())
        return;
    const Status s = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm)).toggleType(kod);
    refreshViews(kod);
    done(s ? QString() : s.error());
}

// Works without an invoice as well: then the preparation is skipped and the directory just opens.
void InvoiceHeaderPanel::sellers()
{
    if (!m_dm)
        return;
    const qint64 kod = currentInvoice();
    // The walk of the dispatch records comes first: a moved one keeps the directory closed.
    if (kod != 0) {
        const Status s = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm))
                             .prepareSellersDirectory(kod);
        if (!done(s ? QString() : s.error()))
            return;
    }
    m_windows->open(
        {QStringLiteral("TFRekvizit"), this, m_dm, m_dm->workSession().catalogueKod(), {}});
    // The directory may have changed names or sellers, so the lists are rebuilt first;
    // refreshViews then runs updateLock, which selects the invoice's seller among the new entries.
    fillLookups();
    refreshViews(kod);
}

void InvoiceHeaderPanel::numbering()
{
    if (!m_dm)
        return;
    m_windows->open(
        {QStringLiteral("TFormSystem"), this, m_dm, m_dm->workSession().catalogueKod(), {}});
    // The current invoice is asked for after the window has closed, so the refresh keeps whatever
    // row the table stands on by then.
    refreshViews(currentInvoice());
}

// The lookup already shows the new seller when this runs. If the service refuses, refreshViews
// leads to updateLock, which sets the lookup back to the stored one before the error appears.
void InvoiceHeaderPanel::sellerChosen(int index)
{
    const qint64 kod = currentInvoice();
    if (m_filling || !m_dm || kod == 0 || index < 0)
        return;
    const Status s = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm))
                         .changeSeller(kod, m_seller->itemData(index).toDouble());
    refreshViews(kod);
    done(s ? QString() : s.error());
}

void InvoiceHeaderPanel::methodChosen(int index)
{
    const qint64 kod = currentInvoice();
    if (m_filling || !m_dm || kod == 0 || index < 0)
        return;
    // The entry's data is the code of the method, stored as a double by fillLookups; the name in
    // the list is for display.
    const Status s = sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm))
                         .changePaymentMethod(kod, m_method->itemData(index).toDouble());
    refreshViews(kod);
    done(s ? QString() : s.error());
}

// Entering a number box asks the service to draw a number for its field. The certificate sum
// shares the event filter but is an amount, so it is left out here.
void InvoiceHeaderPanel::enterNumberBox(const QString &field)
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0 || field == u"SUM_Sertifikat")
        return;
    engine::Table *t = m_dm->table(kNaklad);
    // Silent, unlike mayChange: merely tabbing through a locked invoice should not raise a
    // message.
    if (InvoiceLock::isLocked(*t))
        return;
    auto n = sales::DocumentNumbers(sales::SalesContext::of(*m_dm))
                 .draw(kod, numberOf(field), currentSeller(), m_dm->workSession().operationLabel());
    // Three results are possible: an error, which done shows; success without a value, where
    // nothing is reloaded; and a drawn number, which calls for a refresh so that the box shows it.
    if (n && n->has_value())
        refreshViews(kod);
    done(n ? QString() : n.error());
}

// Acts for the receipt order's number alone, copying it to the lines of the invoice; leaving
// another number box does nothing here.
void InvoiceHeaderPanel::leaveNumberBox(const QString &field)
{
    const qint64 kod = currentInvoice();
    if (!m_dm || kod == 0 || field != u"N_nakladnoi")
        return;
    engine::Table *t = m_dm->table(kNaklad);
    // A number typed by hand is stored first, so the lines get the same.
    if (t->state() == engine::Table::State::Edit && !ui::succeeded(this, t->post()))
        return;
    if (InvoiceLock::isLocked(*t))
        return;
    const Status s =
        sales::InvoiceHeaderCommands(sales::SalesContext::of(*m_dm)).copyReceiptNumberToLines(kod);
    done(s ? QString() : s.error());
}

// Brings the controls in line with the current row. It runs when the row or the layout of the
// source changes, after each refreshViews that completes and after a control is added. The rules
// themselves are in `InvoiceLock::controls`, which is given the lock value and whether the invoice
// has lines.
void InvoiceHeaderPanel::updateLock()
{
    engine::Table *t = m_dm ? m_dm->table(kNaklad) : nullptr;
    engine::Table *lines = m_dm ? m_dm->table(QStringLiteral("Rashod")) : nullptr;
    const bool any = currentInvoice() != 0;
    const InvoiceControlState state =
        InvoiceLock::controls(any, any ? t->fieldByName(QStringLiteral("KodPoruch")).asFloat() : 0,
                              lines && lines->isActive() && !lines->isEmpty());
    if (m_lockText)
        m_lockText->setText(state.lockText);
    for (QWidget *w : std::as_const(m_listButtons))
        w->setEnabled(state.listed);
    // After the loop above on purpose: a control in both lists ends up with the `changes` state.
    for (QWidget *w : std::as_const(m_lockable))
        w->setEnabled(state.changes);
    // Without an invoice there is no row to read, so the lookups keep their last selection.
    if (!any)
        return;
    m_filling = true;
    // The entries hold doubles from asFloat, and the search uses the same type so the two compare
    // equal. A code not in the list gives -1 and leaves the lookup without a selection.
    m_seller->setCurrentIndex(
        m_seller->findData(t->fieldByName(QStringLiteral("Kod_Prodavca")).asFloat()));
    m_method->setCurrentIndex(m_method->findData(t->fieldByName(QStringLiteral("Met")).asFloat()));
    m_filling = false;
}

// Receives events of the two date labels and the number boxes. A double click on a date is used up
// here, while focus events go on to the base class and the box still gets or loses the focus as
// usual.
bool InvoiceHeaderPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched->objectName() == u"DBTextData" || watched->objectName() == u"DBTextCreateDate")) {
        realizationFromDate();
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The box is found by its pointer, and its key, the field name, tells the two handlers
        // which number is meant.
        for (auto it = m_numberEdits.cbegin(); it != m_numberEdits.cend(); ++it) {
            if (it.value() != watched)
                continue;
            if (event->type() == QEvent::FocusIn)
                enterNumberBox(it.key());
            else
                leaveNumberBox(it.key());
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kestrel::sales
