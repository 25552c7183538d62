// The commands of the sub-page "Счет": each asks what it must, calls the account rules and
// shows their refusal; the views are read again afterwards.
#include "accountpage.h"

#include "sales/papers/accountform.h"
#include "sales/papers/accounttaxinvoiceform.h"
#include "sales/papers/accountwaybillform.h"
#include "sales/rules/accountinvoice.h"
#include "sales/rules/accountpaper.h"
#include "sales/rules/invoiceheadercommands.h"
#include "sales/rules/invoicetotals.h"
#include "sales/rules/orderlines.h"
#include "sales/rules/salescontext.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "data/options.h"
#include "engine/connection.h"
#include "engine/datasource.h"
#include "engine/session.h"
#include "engine/table.h"
#include "reports/reportviewer.h"
#include "stock/stockapi.h"
#include "ui/dblookupcombo.h"
#include "ui/messages.h"
#include "ui/simpledirectorywindow.h"
#include "ui/windowopener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kestrel::sales {

namespace field = data::names::field;

namespace {

// Hands out the session's "Vespera" connection or the error of getting it. Callers test it through
// Status::from before using `**conn`, where the first star opens the result and the second the
// shared pointer.
Result<std::shared_ptr<engine::Connection>> working()
{
    return engine::Session::instance().connection(QStringLiteral("Vespera"));
}

} // namespace

// The buffer is replaced only after a successful read, so a refusal leaves the header copied
// earlier in place.
void AccountPage::copyHeader()
{
    const qint64 kod = currentAccount();
    auto conn = working();
    if (!kod || !ui::succeeded(this, Status::from(conn)))
        return;
    auto buffer = Accounts(**conn).copyHeader(kod);
    if (!ui::succeeded(this, Status::from(buffer)))
        return;
    m_headerBuffer = *buffer;
    // Filling a buffer changes no row, so no signal would bring the paste items up to date.
    updateMenuItems();
}

void AccountPage::pasteHeader()
{
    if (!m_headerBuffer)
        return;
    auto conn = working();
    if (!ui::succeeded(this, Status::from(conn)))
        return;
    const qint64 current = currentAccount();
    // With no current account the question is skipped and a new account is made, as there is
    // nothing to paste into. Otherwise "Да" makes a new one and "Нет" overwrites the header of the
    // current one.
    const PasteInto where =
        !current || ui::confirm(this, QStringLiteral("Вставить в новый[Да] - текущий[Нет]"))
            ? PasteInto::NewAccount
            : PasteInto::Current;
    auto written = Accounts(**conn).pasteHeader(*m_headerBuffer, where, currentClient(), current);
    if (!ui::succeeded(this, Status::from(written)))
        return;
    // refreshViews() returns to the account that was current before. The locate after it then
    // moves to the account written, whose code is the result, which matters when it is a new one.
    refreshViews();
    if (m_accountView)
        m_accountView->locate(field::Zakaz::Kod, *written);
}

void AccountPage::clearHeaderBuffer()
{
    m_headerBuffer.reset();
    updateMenuItems();
}

// Needs at least one line in the view; like copyHeader(), it keeps the older buffer when the read
// fails.
void AccountPage::copyLines()
{
    const qint64 kod = currentAccount();
    auto conn = working();
    if (!kod || !m_lineView || m_lineView->isEmpty() || !ui::succeeded(this, Status::from(conn)))
        return;
    auto buffer = Accounts(**conn).copyLines(kod);
    if (!ui::succeeded(this, Status::from(buffer)))
        return;
    m_linesBuffer = *buffer;
    updateMenuItems();
}

void AccountPage::pasteLines()
{
    const qint64 kod = currentAccount();
    auto conn = working();
    if (!kod || m_linesBuffer.isEmpty() || !ui::succeeded(this, Status::from(conn)))
        return;
    // The command does not clear the buffer afterwards, so the same lines can be pasted into
    // another account.
    if (!ui::succeeded(this, Accounts(**conn).pasteLines(m_linesBuffer, kod)))
        return;
    refreshViews();
}

void AccountPage::clearLinesBuffer()
{
    m_linesBuffer.clear();
    updateMenuItems();
}

void AccountPage::filterBySupplier(bool on)
{
    if (!m_lineView || !m_lineView->isActive())
        return;
    // An empty optional takes the filter off. Switching on needs a current line, whose Kod_klienta
    // becomes the supplier; switching off works with no lines shown as well.
    std::optional<double> supplier;
    if (on) {
        if (m_lineView->isEmpty())
            return;
        supplier = m_lineView->fieldByName(field::DetZakaz::Kod_klienta).asFloat();
    }
    (void)ui::succeeded(this, Accounts::filterBySupplier(*m_lineView, supplier));
    // Switches the two filter items of the menu over, and the line commands with them.
    updateEnabling();
}

void AccountPage::recalculate()
{
    const qint64 kod = currentAccount();
    auto conn = working();
    if (!kod || !ui::succeeded(this, Status::from(conn)))
        return;
    if (!ui::succeeded(this, Accounts(**conn).recalculate(kod)))
        return;
    refreshViews();
}

void AccountPage::applyPercent()
{
    const qint64 kod = currentAccount();
    bool ok = false;
    // A comma or a point before the fraction, as the operator types it.
    const double percent = m_percent->text().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok) {
        ui::showError(this, Accounts::percentError());
        m_percent->setFocus();
        return;
    }
    auto conn = working();
    if (!kod || !ui::succeeded(this, Status::from(conn)))
        return;
    const bool markup = m_percentMode->text() == QStringLiteral("Наценка");
    // The views are read again only after a success, but the focus goes back to the box either way
    // for the next entry.
    if (ui::succeeded(this, Accounts(**conn).applyPercent(kod, percent, markup)))
        refreshViews();
    m_percent->setFocus();
}

void AccountPage::addGoods()
{
    // While "Товар" is ticked the lines are edited in the grid instead.
    if (!m_dm || m_editLines->isChecked() || !currentAccount())
        return;
    const SalesContext context = SalesContext::of(*m_dm);
    stock::GoodsPick pick;
    pick.catalogueKod = context.catalogueKod;
    pick.multiSelect =
        data::Options(context.catalogueKod).checked(QStringLiteral("CheckBoxMultiSelectDetZakaz"));
    qint64 chosen = 0;
    QList<qint64> selected;
    if (!stock::pickGoods(*m_dm, this, &chosen, pick, &selected))
        return;
    // A pick may come back as a list or as one code. With an empty list and chosen 17, the loop
    // below runs over {17}.
    if (selected.isEmpty())
        selected.append(chosen);
    engine::Table *goods = m_dm->table(QStringLiteral("Tovar"));
    if (!goods)
        return;
    // The box is passed on through the data module's shared control state, so it has to be set
    // before the lines are added.
    m_dm->controlState().purchasePriceOnOrder = m_purchasePrice->isChecked();
    OrderLines lines(*m_dm);
    // addCurrentGoods() works on the current row of Tovar, hence the locate before each call. A
    // code not found is skipped: of three codes with the second missing, the first and third are
    // tried. A refusal ends the loop, and this code does not take back the lines already added.
    for (qint64 kod : std::as_const(selected)) {
        if (!goods->locate(field::Tovar::Kod, kod))
            continue;
        if (!ui::succeeded(this, lines.addCurrentGoods()))
            break;
    }
    updateEnabling();
}

// Runs from checks to writing: the current shop invoice, the stock, then a new or the current
// invoice as the target, its client, and last the write-off. Each question may be declined
// separately.
void AccountPage::makeInvoice()
{
    const qint64 account = currentAccount();
    if (!m_dm || !account)
        return;
    auto store = InvoiceTotals::openStore();
    if (!ui::succeeded(this, Status::from(store)))
        return;
    const SalesContext context = SalesContext::of(*m_dm);
    AccountInvoice document(**store, context);
    // The shop's current invoice may receive the goods, so a locked one or another
    // operator's stops the command before anything is asked.
    const qint64 current = currentShopInvoice();
    if (!ui::succeeded(this, document.checkCurrentInvoice(current)))
        return;
    // Short stock is told before any invoice is made; the write-off checks it again.
    if (!ui::succeeded(this, document.checkStock(account)))
        return;
    InvoiceHeaderCommands header(context);
    qint64 target = current;
    // The shop's own new-invoice question: declined, the goods go into the current invoice.
    if (ui::confirm(this, QStringLiteral("Добавить накладную?"))) {
        // The new invoice takes the seller of the account, not of the shop's current invoice.
        const double seller = m_accountView->fieldByName(field::Zakaz::Kod_Prodavca).asFloat();
        auto made = header.create({seller, m_dm->filterState().legalOnly});
        if (!ui::succeeded(this, Status::from(made)))
            return;
        target = made->kod;
    }
    // Reached with 0 when the shop has no current invoice and a new one was declined, so nothing
    // could receive the goods.
    if (target == 0)
        return;
    if (ui::confirm(this, QStringLiteral("Изменить клиента в документе согласно счета"))) {
        const double client = m_accountView->fieldByName(field::Zakaz::Kod_Klienta).asFloat();
        if (!ui::succeeded(this, header.changeClient(target, client))) {
            // The client change failed, so no goods are written off. The signal is still sent,
            // because an invoice made a moment ago exists and the shop page should show it.
            Q_EMIT invoiceOpened(target);
            return;
        }
    }
    // The signal below follows whether the write-off succeeds, is refused or is declined; a
    // refusal is shown to the user first.
    if (ui::confirm(this, QStringLiteral("Добавить в текущий документ согласно счета ?")))
        (void)ui::succeeded(this, Status::from(document.writeOff(account, target)));
    Q_EMIT invoiceOpened(target);
}

qint64 AccountPage::currentShopInvoice() const
{
    engine::Table *invoices = m_dm ? m_dm->table(QStringLiteral("Naklad")) : nullptr;
    if (!invoices || !invoices->isActive() || invoices->isEmpty())
        return 0;
    return invoices->fieldByName(field::Naklad::Kod).asInteger();
}

void AccountPage::printKind()
{
    const qint64 kod = currentAccount();
    if (!kod)
        return;
    // The kinds by their place in the list: "Счет", "Накладная" and "Счет-фактура" are
    // printed so far.
    const int kind = m_kinds->currentIndex();
    // The numbers are positions in the list filled by buildTotals(). Index 1, "Запрос", for
    // example, gets the message and stops before a connection is asked for.
    if (kind != 0 && kind != 2 && kind != 3) {
        ui::showInfo(this, QStringLiteral("Форма \"") + m_kinds->currentText() +
                               QStringLiteral("\" пока не печатается"));
        return;
    }
    engine::Session &session = engine::Session::instance();
    auto work = session.connection(QStringLiteral("Vespera"));
    auto vado = session.connection(QStringLiteral("Vado"));
    auto accounts = session.connection(QStringLiteral("Account"));
    // The paper is read over three connections; the first one that failed is reported and ends the
    // command.
    for (const auto *c : {&work, &vado, &accounts}) {
        if (!ui::succeeded(this, Status::from(*c)))
            return;
    }
    auto paper = AccountPapers(**work, **vado, **accounts).read(kod);
    if (!ui::succeeded(this, Status::from(paper)))
        return;
    // Declared outside the branches because each form is local to its own; the layout is taken
    // over before the form goes out of scope.
    reports::Document document;
    if (kind == 0) {
        // Sellers 1 and 2 print arrangements of their own, every other seller the general one.
        AccountForm form(AccountForm::layoutFor(paper->seller));
        form.fill(*paper, m_fraction->isChecked(), m_bigDigits->isChecked());
        document = form.report().layout();
    } else if (kind == 2) {
        AccountWaybillForm form(AccountWaybillForm::layoutFor(paper->seller));
        form.fill(*paper);
        document = form.report().layout();
    } else {
        AccountTaxInvoiceForm form(AccountTaxInvoiceForm::layoutFor(paper->seller));
        form.fill(*paper);
        document = form.report().layout();
    }
    // An account without lines prints nothing, but for its goods invoice an empty form.
    if (!document.isEmpty())
        reports::ReportViewer::show(document, this);
}

// `source` is the name of a data source, not of a view. The lookups are reloaded whatever the
// window's answer, as the directory may have been edited before it was closed.
void AccountPage::chooseDirectory(const QString &source, const QString &caption)
{
    if (!m_dm || !currentAccount())
        return;
    ui::SimpleDirectoryWindow w(m_dm->source(source), caption, this);
    if (m_windows)
        m_windows->exec(w);
    else
        w.exec();
    for (ui::DBLookupCombo *c : std::as_const(m_lookups))
        c->reloadList();
}

void AccountPage::chooseNote()
{
    if (!m_dm || !m_accountView || !currentAccount())
        return;
    engine::DataSource *texts = m_dm->source(QStringLiteral("DSS_Text"));
    engine::Table *text = m_dm->table(QStringLiteral("S_Text"));
    ui::SimpleDirectoryWindow w(texts, QStringLiteral("ПРИМЕЧАНИЕ:"), this);
    const int answer = m_windows ? m_windows->exec(w) : w.exec();
    // The choice is the row left current in S_Text, so an accepted window over an empty directory
    // gives nothing to copy.
    if (answer != QDialog::Accepted || !text || text->isEmpty())
        return;
    const QString chosen = text->fieldByName(field::S_Text::Name).asString();
    if (!ui::succeeded(this, m_accountView->edit()))
        return;
    // The two steps run in order and the post is skipped when the value is refused. Either failure
    // cancels, so the account is not left in edit mode with half a change.
    if (!ui::succeeded(this, m_accountView->fieldByName(field::Zakaz::Text).setValue(chosen)) ||
        !ui::succeeded(this, m_accountView->post()))
        m_accountView->cancel();
}

void AccountPage::chooseClient(const QString &fieldName)
{
    if (!m_dm || !m_windows || !m_accountView || !currentAccount())
        return;
    ui::WindowRequest request;
    request.window = QStringLiteral("TFormKlient");
    request.parent = this;
    request.dm = m_dm;
    // The code now in the field goes along as the window's argument.
    request.argument = m_accountView->fieldByName(fieldName).value();
    const ui::WindowResult chosen = m_windows->open(request);
    if (!chosen.accepted)
        return;
    if (!ui::succeeded(this, m_accountView->edit()))
        return;
    // The window answers with the client's code as text, so "125" is stored as 125.0. As in
    // chooseNote(), a refused value or post cancels the edit.
    if (!ui::succeeded(this,
                       m_accountView->fieldByName(fieldName).setValue(chosen.text.toDouble())) ||
        !ui::succeeded(this, m_accountView->post()))
        m_accountView->cancel();
}

} // namespace kestrel::sales
