/*
 * Edits one payment in memory and stores it only when posting is asked for. A draft comes from
 * newDraft or storedDraft, the constructor spreads it over the widgets, and the pickers change the
 * draft directly while the typed fields stay in their widgets until readEdits copies them back.
 * Both "$" and "&Выход" go through postDraft, which validates, stores and redraws. Payer names and
 * the lookup lists are read from the store "Vado", documents and payments from "Vespera", and a
 * connection is asked for anew at each use.
 */
#include "paymentwindow.h"

#include "sales/calendardialog.h"
#include "sales/clientchooser.h"
#include "sales/rules/paymentreferences.h"

#include "data/datamodule.h"
#include "engine/connection.h"
#include "engine/session.h"
#include "ui/messages.h"
#include "ui/typednumber.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace kestrel::sales {

namespace {

// The names passed in are plain ASCII, which QLatin1String needs. The result can be a failure, so
// callers test it before they dereference the connection.
Result<std::shared_ptr<engine::Connection>> store(const char *name)
{
    return engine::Session::instance().connection(QLatin1String(name));
}

// Formats with two decimals in the user's locale and without group separators: 1234.5 becomes
// "1234,50" where the decimal sign is a comma.
QString money(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', 2);
}

/// Fills a lookup box with the code and name of every row of a reference list, "" first.
void fillLookup(QComboBox *box, const QList<ReferenceChoice> &choices, qint64 current)
{
    // The empty choice carries the code 0, so readEdits gets 0 from it like any other code.
    box->addItem(QString(), 0);
    for (const ReferenceChoice &c : choices)
        box->addItem(c.name, c.kod);
    // findData gives -1 for a code that is not in the list, and qMax turns that into row 0, the
    // empty choice.
    box->setCurrentIndex(qMax(0, box->findData(current)));
}

} // namespace

// The data module is held by reference and must outlive the window. The book and the draft are the
// window's own copies, so the caller reads the result through draft() and posted().
PaymentWindow::PaymentWindow(data::DataModule &dm, PaymentBook book, PaymentDraft draft,
                             QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_book(std::move(book))
    , m_draft(std::move(draft))
    , m_payerKod(new QLabel(this))
    , m_payerName(new QLabel(this))
    , m_payerType(new QLabel(this))
    , m_date(new QLabel(this))
    , m_kod(new QLabel(this))
    , m_document(new QLabel(this))
    , m_number(new QLabel(this))
    , m_paid(new QLabel(this))
    , m_total(new QLabel(this))
    , m_balance(new QLabel(this))
    , m_sum(new QLineEdit(this))
    , m_note(new QLineEdit(this))
    , m_type(new QComboBox(this))
    , m_firm(new QComboBox(this))
{
    const bool receipts = m_book.isReceipts();
    setObjectName(receipts ? QStringLiteral("TFPlatPrihod") : QStringLiteral("TFPlat"));
    setWindowTitle(receipts ? QStringLiteral("Плательщик по приходу")
                            : QStringLiteral("Плательщик"));
    m_payerKod->setObjectName(QStringLiteral("DBText1"));
    m_payerName->setObjectName(QStringLiteral("DBText2"));
    m_payerType->setObjectName(QStringLiteral("DBText3"));
    m_date->setObjectName(QStringLiteral("DBText4"));
    m_kod->setObjectName(QStringLiteral("DBText5"));
    m_document->setObjectName(QStringLiteral("DBText6"));
    m_number->setObjectName(QStringLiteral("DBText7"));
    m_paid->setObjectName(QStringLiteral("DBText8"));
    m_total->setObjectName(QStringLiteral("DBText9"));
    m_balance->setObjectName(QStringLiteral("DBText10"));
    m_sum->setObjectName(QStringLiteral("DBEdit1"));
    m_note->setObjectName(QStringLiteral("DBEdit2"));
    m_type->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_firm->setObjectName(QStringLiteral("DBLookupComboBox2"));
    m_sum->setText(m_draft.sum == 0 ? QStringLiteral("0") : QLocale().toString(m_draft.sum));
    m_note->setText(m_draft.note);
    m_note->setMaxLength(255);
    // A reference store that cannot be read leaves only the empty choice.
    QList<ReferenceChoice> methods, firms;
    // Each of the two lists is read on its own, so a failure of one still leaves the other filled.
    if (auto vado = store("Vado")) {
        PaymentReferences references(**vado);
        if (auto m = references.methods())
            methods = *m;
        if (auto f = references.firms())
            firms = *f;
    }
    fillLookup(m_type, methods, m_draft.type);
    fillLookup(m_firm, firms, m_draft.firm);

    auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In a dialog push buttons are auto-default unless told otherwise, and Enter in an edit
        // field would then press one of them, which could post the payment.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *date = button(QStringLiteral("Дата оплаты"), "Button1");
    QPushButton *payer = button(QStringLiteral("Плательщик"), "Button2");
    QPushButton *recount = button(QStringLiteral("$"), "Button3");
    recount->setToolTip(QStringLiteral("Пересчет"));
    QPushButton *exit = button(QStringLiteral("&Выход"), "BitBtn1");

    auto *g = new QGridLayout(this);
    int row = 0;
    // Adds one caption and widget per grid row, with an optional third cell. It advances the
    // captured row, so the order of the calls below is the order on screen, and after the 13 lines
    // "&Выход" lands in row 13.
    auto line = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
        g->addWidget(new QLabel(caption, this), row, 0);
        g->addWidget(w, row, 1);
        if (extra)
            g->addWidget(extra, row, 2);
        ++row;
    };
    line(QStringLiteral("Код плательщика>"), m_payerKod, payer);
    line(QString(), m_payerName, m_payerType);
    line(QStringLiteral("Дата"), m_date, date);
    line(QStringLiteral("Код истории"), m_kod);
    line(QStringLiteral("Код счета "), m_document);
    line(QStringLiteral("№ счета "), m_number);
    line(QStringLiteral("Оплачено всего"), m_paid, recount);
    line(QStringLiteral("Сумма по счету"), m_total);
    line(QStringLiteral("Баланс по счету"), m_balance);
    line(QStringLiteral("Сумма оплаты"), m_sum);
    line(QStringLiteral("Примечание"), m_note);
    line(QStringLiteral("Тип оплаты"), m_type);
    line(QStringLiteral("Фирма"), m_firm);
    g->addWidget(exit, row, 2);

    connect(date, &QPushButton::clicked, this, &PaymentWindow::pickDate);
    connect(payer, &QPushButton::clicked, this, &PaymentWindow::pickPayer);
    connect(recount, &QPushButton::clicked, this, &PaymentWindow::recompute);
    connect(exit, &QPushButton::clicked, this, &PaymentWindow::postAndClose);
    // The payer and document lookups fail silently here: the window still opens, with the labels
    // concerned left empty.
    showPayer();
    showDocument();
    m_date->setText(m_draft.date.toString(QStringLiteral("dd.MM.yyyy")));
    // Code 0 marks a payment not stored yet, and its label stays blank until postDraft gets a
    // code.
    m_kod->setText(m_draft.kod ? QString::number(m_draft.kod) : QString());
    m_document->setText(QString::number(m_draft.document));
}

PaymentDraft PaymentWindow::newDraft(qint64 document, qint64 payer)
{
    // The fields not set here keep the defaults of PaymentDraft; the code is assigned only when
    // the payment is posted.
    PaymentDraft d;
    d.document = document;
    d.payer = payer;
    d.date = QDate::currentDate();
    return d;
}

Result<PaymentDraft> PaymentWindow::storedDraft(const PaymentBook &book, qint64 kod)
{
    auto c = store("Vespera");
    if (!c)
        return Result<PaymentDraft>::failure(c.error());
    return PaymentLedger(**c, book).stored(kod);
}

void PaymentWindow::showPayer()
{
    m_payerKod->setText(QString::number(m_draft.payer));
    // Cleared before the lookup, so that a failed read can't leave the former payer's name beside
    // the new code.
    m_payerName->clear();
    m_payerType->clear();
    auto vado = store("Vado");
    if (!vado)
        return;
    if (auto payer = PaymentReferences(**vado).payer(m_draft.payer)) {
        m_payerName->setText(payer->name);
        m_payerType->setText(payer->type);
    }
}

void PaymentWindow::showDocument()
{
    auto c = store("Vespera");
    if (!c)
        return;
    auto doc = PaymentLedger(**c, m_book).document(m_draft.document);
    // Two separate cases end here: the read failed, or it succeeded and found no such document.
    // Either way the labels keep what they showed before.
    if (!doc || !*doc)
        return;
    // A document number is a name, not a quantity: no group separators.
    m_number->setText((*doc)->number);
    m_paid->setText(money((*doc)->paid));
    m_total->setText(money((*doc)->total));
    // The balance is what is still owed: a total of 1000 with 250 paid shows "750.00" or "750,00"
    // by locale, and an overpaid document shows a negative figure.
    m_balance->setText(money((*doc)->total - (*doc)->paid));
}

void PaymentWindow::setPayer(qint64 kod)
{
    // Changes only the draft and the labels; the new payer reaches the store with the next post.
    m_draft.payer = kod;
    showPayer();
}

void PaymentWindow::setDate(const QDate &date)
{
    m_draft.date = date;
    m_date->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

void PaymentWindow::pickDate()
{
    CalendarDialog calendar(m_draft.date, this);
    // Cancelling the calendar leaves the date of the draft as it was.
    if (calendar.exec() == QDialog::Accepted)
        setDate(calendar.date());
}

void PaymentWindow::pickPayer()
{
    if (auto kod = ClientChooser::pick(m_dm, this))
        setPayer(*kod);
}

void PaymentWindow::recompute()
{
    // The sum typed counts in the paid sum: the draft is posted first.
    if (!postDraft())
        return;
    // From here on the draft is already stored, so a failure below is shown but doesn't undo the
    // post.
    auto c = store("Vespera");
    if (!ui::succeeded(this, Status::from(c)))
        return;
    auto paid = PaymentLedger(**c, m_book).recomputePaid(m_draft.document);
    if (!ui::succeeded(this, Status::from(paid)))
        return;
    // postDraft has drawn the sums once already, but before the recomputation, so they are read
    // again.
    showDocument();
}

bool PaymentWindow::readEdits()
{
    const QString text = m_sum->text().trimmed();
    // An empty field counts as a sum of 0 and is not refused.
    double sum = 0;
    if (!text.isEmpty()) {
        // The sum is shown with the locale's groups ("1 234,5"); words the number parsers
        // would take ("inf", "nan") are no sum.
        const auto typed =
            ui::typedNumber(QString(text).remove(QLocale().groupSeparator()).remove(u' '));
        if (!typed) {
            // The message quotes the field as typed, not the text stripped of its separators.
            ui::showError(this, QStringLiteral("'") + m_sum->text() +
                                    QStringLiteral("' не является правильной суммой оплаты"));
            return false;
        }
        sum = *typed;
    }
    // The draft is touched only after the sum has passed, so a refused sum leaves all four fields
    // of the draft unchanged.
    m_draft.sum = sum;
    m_draft.note = m_note->text();
    m_draft.type = m_type->currentData().toLongLong();
    m_draft.firm = m_firm->currentData().toLongLong();
    return true;
}

bool PaymentWindow::postDraft()
{
    // The edits are checked before a connection is asked for, so a mistyped sum is reported
    // without touching the store.
    if (!readEdits())
        return false;
    auto c = store("Vespera");
    if (!ui::succeeded(this, Status::from(c)))
        return false;
    const qint64 user = m_dm.workSession().userKod().toLongLong();
    auto posted = PaymentLedger(**c, m_book).post(m_draft, user);
    if (!ui::succeeded(this, Status::from(posted)))
        return false;
    // Set by each successful post, the one behind "$" included, so posted() can hold a payment
    // even if the dialog is later dismissed without "&Выход".
    m_posted = *posted;
    // The draft takes over the code, so pressing "$" and then "&Выход" posts the second time with
    // the code of the first. A code of 0 means nothing was stored and must not overwrite the one
    // in the draft.
    if (m_posted.kod)
        m_draft.kod = m_posted.kod;
    // The window shows what was stored at once: the payment's code and the document's sums.
    m_kod->setText(m_draft.kod ? QString::number(m_draft.kod) : QString());
    showDocument();
    return true;
}

void PaymentWindow::postAndClose()
{
    if (postDraft())
        accept();
}

} // namespace kestrel::sales
