// The commands of the receipt window: each asks its questions, runs one command of the
// receipt rules and refreshes the views after it has committed.
#include "receiptwindow.h"

#include "receiptagentpage.h"
#include "receiptbottombar.h"
#include "receiptcontentspage.h"
#include "receiptdocumentspage.h"
#include "receiptlinepage.h"
#include "receiptsupplierpage.h"
#include "stockapi.h"

#include "data/datamodule.h"
#include "data/filterstate.h"
#include "data/names.h"
#include "data/namesearch.h"
#include "data/options.h"
#include "engine/table.h"
#include "ui/dblookupcombo.h"
#include "ui/messages.h"
#include "ui/typednumber.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kestrel::stock {

namespace names = data::names;
namespace views = names::view;

namespace {

QString numberText(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15);
}

const QString kByName = QStringLiteral(">>Имя==>");
const QString kByCode = QStringLiteral(">>Код==>");
const QString kByInn = QStringLiteral(">>ИНН==>");

QString badSearchValue()
{
    return QStringLiteral("Неправильное значение параметра поиска!");
}

enum class Located { Found, NotFound, BadValue };

// Positions `t` on the row whose `nameField` begins with the text (a name also after its opening
// quote) or, searching by code, whose `codeField` is the whole number the text reads as. A text
// that matches no row leaves the row where it was; a blank text is not a search.
Located locateBy(engine::Table *t, const QString &caption, const QString &text,
                 const QString &nameField, const QString &codeField)
{
    const QString typed = text.trimmed();
    if (!t || typed.isEmpty())
        return Located::Found;
    bool found = false;
    if (caption == kByCode) {
        bool ok = false;
        const qint64 kod = typed.toLongLong(&ok);
        if (!ok)
            return Located::BadValue;
        found = t->locate(codeField, double(kod));
    } else if (caption == kByInn) {
        found = t->locate(names::field::Klient_::INN, typed,
                          engine::Table::CaseInsensitive | engine::Table::PartialKey);
    } else {
        found = data::locateNamePrefix(*t, nameField, typed, engine::Table::CaseInsensitive);
    }
    return found ? Located::Found : Located::NotFound;
}

} // namespace

// ---- the line editor ------------------------------------------------------------------------

void ReceiptWindow::lineFieldLeft()
{
    const qint64 line = currentLine();
    if (!line)
        return;
    QVariantMap details;
    QString badDate;
    if (!m_linePage->changedDetails(&details, &badDate)) {
        ui::showError(this, QStringLiteral("'%1' - неправильная дата").arg(badDate));
        loadLine();
        return;
    }
    if (const QString typed = m_linePage->notANumber(); !typed.isEmpty()) {
        ui::showError(this, ui::notANumberMessage(typed));
        loadLine();
        return;
    }
    ReceiptRules r = rules();
    if (!details.isEmpty() && !report(r.setLineDetails(line, details)))
        return;
    if (m_linePage->numbersChanged() &&
        !report(Status::from(r.recalculateLine(line, m_linePage->input()))))
        return;
    refreshViews(currentDocument(), line);
    // A single unsent lot now holds the line's quantity and price: it waits for its post.
    engine::Table *lots = view(views::TableSklad);
    if (lots && !lots->isEmpty() && !lots->fieldByName(names::field::Sklad::Move_).asBool() &&
        lots->fieldByName(names::field::Sklad::Kol).asFloat() > 0)
        (void)lots->edit(); // browsing on is harmless when the lot cannot be put into edit
}

void ReceiptWindow::countryChosen(const QVariant &code)
{
    const qint64 line = currentLine();
    if (!line)
        return;
    const QVariantMap details{{names::field::Detail::Country, code}};
    if (report(rules().setLineDetails(line, details)))
        refreshViews(currentDocument(), line);
    else
        loadLine();
}

void ReceiptWindow::methodChosen(int index)
{
    const qint64 dok = currentDocument();
    if (!dok)
        return;
    const qint64 method = m_supplierPage->method->itemData(index).toLongLong();
    if (report(rules().setPaymentMethod(dok, method)))
        refreshViews(dok, currentLine());
    else
        updateStates();
}

void ReceiptWindow::paymentActivated()
{
    // The document may lie outside the period: the filter goes off first.
    m_bottom->period->setChecked(false);
    engine::Table *h = view(views::HistoryKlient_);
    engine::Table *d = view(views::Dok);
    if (h && d && !h->isEmpty())
        d->locate(names::field::Dok::Kod, h->fieldByName(names::field::History::KOD_SHETA).value());
    m_supplierPage->tabs->setCurrentIndex(0);
}

// ---- documents, lines and lots
// -------------------------------------------------------------------------------

void ReceiptWindow::newDocument()
{
    const qint64 supplier = currentSupplier();
    if (!supplier)
        return;
    QDate date = QDate::currentDate();
    if (m_hooks.askDate && !m_hooks.askDate(this, &date))
        date = QDate::currentDate();
    QString number;
    if (qint64 typed = 0; m_hooks.askNumber && m_hooks.askNumber(this, &typed))
        number = QString::number(typed);
    auto dok = rules().newDocument(supplier, date, number);
    if (!report(Status::from(dok)))
        return;
    refreshViews(*dok);
    newLine();
}

void ReceiptWindow::deleteDocument()
{
    const qint64 dok = currentDocument();
    if (!dok || !ui::confirm(this, QStringLiteral("Удалить накладную?")))
        return;
    ReceiptRules r = rules();
    if (view(views::Detail) && !view(views::Detail)->isEmpty()) {
        ui::showInfo(this, QStringLiteral("В документе имеются строки!"),
                     QStringLiteral("Информация!"));
        m_pages->setCurrentIndex(2);
        return;
    }
    auto paid = r.paymentCount(dok);
    if (!report(Status::from(paid)))
        return;
    if (*paid > 0 &&
        !ui::confirm(this, QStringLiteral("В документе имеются оплаты! Удалить накладную вместе "
                                          "с оплатами?")))
        return;
    if (report(r.deleteDocument(dok, stock::PaymentsOnDelete::DeleteWithDocument)))
        refreshViews();
}

void ReceiptWindow::newLine()
{
    const qint64 dok = currentDocument();
    if (!dok)
        return;
    engine::Table *d = view(views::Dok);
    if (d->fieldByName(names::field::Dok::Operator).asInteger() !=
        m_dm.workSession().userKod().toInt()) {
        report(Status::failure(ReceiptRules::otherOperatorError()));
        return;
    }
    const bool multi =
        data::Options(m_catalogueKod).checked(QStringLiteral("CheckBoxMultiSelectPrihod"));
    QList<qint64> goods;
    if (!m_hooks.pickGoods || !m_hooks.pickGoods(this, multi, &goods))
        return;
    ReceiptRules r = rules();
    qint64 line = 0;
    for (qint64 g : std::as_const(goods)) {
        auto made = r.insertDetail(dok, g, !m_documentsPage->oneWarehouse->isChecked());
        if (!report(Status::from(made)))
            break;
        line = *made;
    }
    refreshViews(dok, line);
    if (line && m_documentsPage->oneWarehouse->isChecked())
        (void)ui::succeeded(this,
                            bindCertificates(m_dm, m_catalogueKod, CertificateTarget::ReceiptLine));
    m_pages->setCurrentIndex(3);
    m_linePage->focusPackages();
}

void ReceiptWindow::deleteLine()
{
    const qint64 line = currentLine();
    if (line && report(rules().deleteLine(line)))
        refreshViews(currentDocument());
}

void ReceiptWindow::lotSend()
{
    const qint64 lot = currentLot();
    if (!lot) {
        // A line without lots: the operator is told to distribute it first.
        if (const qint64 line = currentLine())
            (void)report(rules().checkLineHasLots(line)); // the message says it all
        return;
    }
    if (report(Status::from(rules().lotSend(lot))))
        refreshViews(currentDocument(), currentLine());
}

void ReceiptWindow::lotReturn()
{
    const qint64 lot = currentLot();
    if (!lot) {
        if (const qint64 line = currentLine())
            (void)report(rules().checkLineHasLots(line)); // the message says it all
        return;
    }
    if (report(rules().lotReturn(lot)))
        refreshViews(currentDocument(), currentLine());
}

void ReceiptWindow::sendLine()
{
    if (const qint64 line = currentLine(); line && report(rules().sendLine(line)))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::returnLine()
{
    if (const qint64 line = currentLine(); line && report(rules().returnLine(line)))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::sendDocument()
{
    if (const qint64 dok = currentDocument(); dok && report(rules().sendDocument(dok)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::returnDocument()
{
    if (const qint64 dok = currentDocument(); dok && report(rules().returnDocument(dok)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::postLot()
{
    const qint64 line = currentLine();
    if (!line)
        return;
    auto d = rules().checkDistribution(line);
    if (!d) {
        report(Status::from(d));
        refreshViews(currentDocument(), line);
        return;
    }
    if (d->state == Distribution::State::Exceeded)
        ui::showInfo(this, d->text, QStringLiteral("Сообщение"));
    refreshViews(currentDocument(), line);
    if (!d->text.isEmpty() && d->state != Distribution::State::Exceeded)
        setMonitor(d->text);
}

void ReceiptWindow::undistribute()
{
    const qint64 line = currentLine();
    if (!line || !ui::confirm(this, QStringLiteral("Редактировать?")))
        return;
    if (report(rules().undistribute(line)))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::changeSupplier()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.pickSupplier)
        return;
    if (view(views::Dok)->fieldByName(names::field::Dok::Operator).asInteger() !=
        m_dm.workSession().userKod().toInt()) {
        report(Status::failure(ReceiptRules::otherOperatorError()));
        return;
    }
    // Nothing is written before "Выбор": a cancelled choice leaves both suppliers as they were.
    qint64 kod = 0;
    if (!m_hooks.pickSupplier(this, currentSupplier(), &kod) || kod == 0)
        return;
    if (report(rules().changeSupplier(dok, kod))) {
        view(views::Klient_)->locate(names::field::Klient_::Kod, double(kod));
        refreshViews(dok);
    }
}

void ReceiptWindow::newPayment()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.openWindow)
        return;
    // The payment window edits a draft from the document's supplier; "&Выход" with a sum posts
    // the `History` row and the document's paid sum together, so no payment of 0 is kept.
    const qint64 supplier =
        view(views::Dok)->fieldByName(names::field::Dok::Kod_Klienta).asInteger();
    m_hooks.openWindow(this, QStringLiteral("TFPlatPrihod"), QVariantList{dok, supplier});
    refreshViews(dok);
}

void ReceiptWindow::paymentList()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.openWindow)
        return;
    m_hooks.openWindow(this, QStringLiteral("TFHistory"), {});
    refreshViews(dok);
}

void ReceiptWindow::supplierCard()
{
    if (currentSupplier() && m_hooks.openWindow)
        m_hooks.openWindow(this, QStringLiteral("Tf_Klient"), {});
    refreshViews(currentDocument());
}

void ReceiptWindow::editNote()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.note)
        return;
    ReceiptRules r = rules();
    auto text = r.note(dok);
    if (!report(Status::from(text)))
        return;
    QString edited = *text;
    if (m_hooks.note(this, &edited) && report(r.setNote(dok, edited)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::lineToNote()
{
    const qint64 line = currentLine();
    if (!line)
        return;
    if (report(rules().lineToNote(line, m_contentsPage->noteParts())))
        refreshViews(currentDocument(), line);
}

void ReceiptWindow::recalculateDocument()
{
    if (const qint64 dok = currentDocument(); dok && report(rules().recalculateDocument(dok)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::recalculateSales(bool fromLots)
{
    ReceiptRules r = rules();
    // The caption names the supplier whose lines are being done.
    const auto progress = [this](const QString &supplier) {
        setWindowTitle(supplier);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    auto n =
        fromLots ? r.recalculateSalesFromLots(progress) : r.recalculateSalesFromLines(progress);
    setWindowTitle(QStringLiteral("Kestrel-2000+ ПРИХОД"));
    if (report(Status::from(n)))
        refreshViews(currentDocument(), currentLine());
}

void ReceiptWindow::editPurchasePrice()
{
    const qint64 line = currentLine();
    if (!line || !m_hooks.supervisorPassword || !m_hooks.supervisorPassword(this))
        return;
    QString price = numberText(
        view(views::Detail)->fieldByName(names::field::Detail::Rashod_Sum_SkladN1).value());
    if (!m_hooks.askText || !m_hooks.askText(this, QStringLiteral("Редактирование цены закупки"),
                                             QStringLiteral("Введите новую цену"), &price))
        return;
    const std::optional<double> value = ui::typedNumber(price);
    if (!value) {
        ui::showError(this, QStringLiteral("'%1' - неправильное число").arg(price));
        return;
    }
    if (!report(Status::from(rules().setPurchasePrice(line, *value))))
        return;
    refreshViews(currentDocument(), line);
    // What the lot already became (its sales lines and cards) is shown for the operator to
    // decide which of them take the new price.
    if (m_hooks.priceControl)
        m_hooks.priceControl(
            this, currentLot(),
            view(views::Detail)->fieldByName(names::field::Detail::Kod_Tovar).asInteger(), *value,
            view(views::Detail)->fieldByName(names::field::Detail::NAME).asString());
    refreshViews(currentDocument(), line);
}

void ReceiptWindow::documentDateClicked(bool createDate)
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.askDate)
        return;
    if (view(views::Dok)->fieldByName(names::field::Dok::Operator).asInteger() !=
        m_dm.workSession().userKod().toInt()) {
        report(Status::failure(ReceiptRules::otherOperatorError()));
        return;
    }
    QDate date =
        view(views::Dok)
            ->fieldByName(createDate ? names::field::Dok::CreateDate : names::field::Dok::Data)
            .value()
            .toDate();
    if (!m_hooks.askDate(this, &date))
        return;
    ReceiptRules r = rules();
    if (report(createDate ? r.setCreateDate(dok, date) : r.setDate(dok, date)))
        refreshViews(dok, currentLine());
}

void ReceiptWindow::numberClicked()
{
    const qint64 dok = currentDocument();
    if (!dok || !m_hooks.askNumber)
        return;
    qint64 number = view(views::Dok)->fieldByName(names::field::Dok::N_nakladnoi).asInteger();
    if (!m_hooks.askNumber(this, &number))
        return;
    if (report(rules().setNumber(dok, QString::number(number))))
        refreshViews(dok, currentLine());
}

// ---- the agent's commissions ----------------------------------------------------------------

namespace {
qint64 currentCode(engine::Table *t)
{
    return t->fieldByName(names::field::PorucDok::Kod).asInteger();
}
} // namespace

void ReceiptWindow::addCommission()
{
    if (!ui::confirm(this, QStringLiteral("Добавить поручение?")))
        return;
    ReceiptRules r = rules();
    // The principal chosen in its navigator owns the commission.
    engine::Table *principals = view(views::RekvizFree);
    const qint64 principal =
        principals && principals->isActive() && !principals->isEmpty()
            ? qint64(principals->fieldByName(names::field::REKVIZ::KOD).asFloat())
            : 0;
    auto kod = r.newCommission(principal);
    if (!report(Status::from(kod)))
        return;
    qint64 agent = 0;
    if (m_hooks.pickSupplier && m_hooks.pickSupplier(this, 0, &agent) && agent)
        (void)report(r.setCommissionAgent(*kod, agent)); // the message says it all
    refreshViews(currentDocument());
    if (engine::Table *p = view(views::PorucDok))
        p->locate(names::field::PorucDok::Kod, double(*kod));
}

void ReceiptWindow::setCommissionAgent()
{
    engine::Table *p = view(views::PorucDok);
    if (!p || p->isEmpty() || !m_hooks.pickSupplier)
        return;
    qint64 kod = 0;
    if (!m_hooks.pickSupplier(this, p->fieldByName(names::field::PorucDok::Kod_Klienta).asInteger(),
                              &kod) ||
        !kod)
        return;
    if (report(rules().setCommissionAgent(currentCode(p), kod)))
        refreshViews(currentDocument());
}

void ReceiptWindow::deleteCommission()
{
    engine::Table *p = view(views::PorucDok);
    if (!p || p->isEmpty() || !ui::confirm(this, QStringLiteral("Удалить поручение?")))
        return;
    if (report(rules().deleteCommission(currentCode(p))))
        refreshViews(currentDocument());
}

void ReceiptWindow::addDocumentToCommission()
{
    engine::Table *p = view(views::PorucDok);
    engine::Table *free = view(views::DokFree);
    if (!p || p->isEmpty() || !free || free->isEmpty())
        return;
    const qint64 commission = currentCode(p);
    const qint64 dok = free->fieldByName(names::field::Dok::Kod).asInteger();
    ReceiptRules r = rules();
    auto current = r.commissionOf(dok);
    if (!report(Status::from(current)))
        return;
    if (*current == commission) {
        ui::showInfo(this, QStringLiteral("Накладная уже находится в этом поручении"));
        return;
    }
    if (*current != 0 &&
        !ui::confirm(this, QStringLiteral("Переместить накладную в текущее поручение?")))
        return;
    if (report(r.addToCommission(dok, commission)))
        refreshViews(currentDocument());
}

void ReceiptWindow::removeDocumentFromCommission()
{
    engine::Table *inside = view(views::DokPoruc);
    if (!inside || inside->isEmpty() ||
        !ui::confirm(this, QStringLiteral("Удалить накладную из поручения?")))
        return;
    if (report(
            rules().removeFromCommission(inside->fieldByName(names::field::Dok::Kod).asInteger())))
        refreshViews(currentDocument());
}

void ReceiptWindow::addAllToCommission()
{
    engine::Table *p = view(views::PorucDok);
    if (!p || p->isEmpty())
        return;
    if (report(rules().addAllToCommission(currentCode(p), m_agentPage->freeFrom(),
                                          m_agentPage->freeTo())))
        refreshViews(currentDocument());
}

void ReceiptWindow::removeAllFromCommission()
{
    engine::Table *p = view(views::PorucDok);
    if (p && !p->isEmpty() && report(rules().removeAllFromCommission(currentCode(p))))
        refreshViews(currentDocument());
}

// ---- the lead of suppliers or documents, and the searches -----------------------------------

void ReceiptWindow::setSupplierLeads(bool on)
{
    engine::Table *docs = view(views::Dok);
    engine::Table *clients = view(views::Klient_);
    if (!docs || !clients)
        return;
    const qint64 dok = currentDocument();
    const qint64 supplier = currentSupplier();
    Status s;
    if (on) {
        clients->setMasterSource(nullptr);
        s = clients->setIndexFieldNames(names::field::Klient_::NAME);
        if (s)
            s = docs->setIndexName(QStringLiteral("KodKlienta"));
        docs->setMasterFields(names::field::Klient_::Kod);
        docs->setMasterSource(m_dm.sourceOf(views::Klient_));
        m_documentsPage->supplierLeads->setText(QStringLiteral("Клиент+Документ"));
    } else {
        // Every document by date, the supplier following the current one.
        docs->setMasterSource(nullptr);
        s = docs->setIndexName(QStringLiteral("data_"));
        if (s)
            s = clients->setIndexFieldNames(names::field::Klient_::Kod);
        clients->setMasterFields(names::field::Dok::Kod_Klienta);
        clients->setMasterSource(m_dm.sourceOf(views::Dok));
        m_documentsPage->supplierLeads->setText(QStringLiteral("Клиент><Документ"));
    }
    (void)ui::succeeded(this, s); // shown; the views keep their old order then
    // The same supplier and document stay current across the change of lead.
    if (on && clients->refresh() && supplier)
        (void)clients->locate(names::field::Klient_::Kod, double(supplier)); // else: the first one
    refreshViews(dok);
}

void ReceiptWindow::cycleSupplierSearch()
{
    const QString now = m_supplierPage->seekLabel->text();
    const QString next = now == kByName ? kByCode : now == kByCode ? kByInn : kByName;
    m_supplierPage->seekLabel->setText(next);
    m_dm.filterState().clientSearchLabel = next;
}

void ReceiptWindow::locateSupplier(const QString &text)
{
    // The text is the client search the main window and the client page share.
    data::FilterState &state = m_dm.filterState();
    state.clientSearchText = text;
    state.clientSearchLabel = m_supplierPage->seekLabel->text();
    engine::Table *k = view(views::Klient_);
    if (state.clientSearchOn) {
        if (Status s = m_dm.applyFilter(views::Klient_); !s && s.error() != badSearchValue())
            ui::showError(this, s.error());
    }
    const Located found = locateBy(k, m_supplierPage->seekLabel->text(), text,
                                   names::field::Klient_::NAME, names::field::Klient_::Kod);
    m_supplierPage->showFound(found != Located::NotFound);
    if (found == Located::BadValue) {
        ui::showError(this, badSearchValue());
        return;
    }
    refreshViews(currentDocument());
}

void ReceiptWindow::toggleWordFilter()
{
    data::FilterState &state = m_dm.filterState();
    state.clientSearchOn = !state.clientSearchOn;
    state.clientSearchText = state.clientSearchOn ? m_supplierPage->locate->text() : QString();
    state.clientSearchLabel = m_supplierPage->seekLabel->text();
    m_supplierPage->wordFilter->setText(state.clientSearchOn ? QStringLiteral("Вкл.")
                                                             : QStringLiteral("Выкл."));
    if (Status s = m_dm.applyFilter(views::Klient_); !s && s.error() != badSearchValue())
        ui::showError(this, s.error());
    refreshViews(currentDocument());
}

void ReceiptWindow::locateLine(const QString &text)
{
    const Located found = locateBy(view(views::Detail), m_lineSeekLabel->text(), text,
                                   names::field::Detail::NAME, names::field::Detail::Kod_Tovar);
    if (found == Located::BadValue)
        ui::showError(this, badSearchValue());
}

void ReceiptWindow::changePassword()
{
    if (m_hooks.changePassword)
        m_hooks.changePassword(this);
}

} // namespace kestrel::stock
