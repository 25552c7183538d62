/*
 * Edits the certificates of one receipt line or stock card and fills them from a list of known
 * ones. The edits, the navigator and the list choice all work on the data module's Sertif_Detail
 * table, whose state decides whether values go to a new record or an existing one. m_rows holds
 * the list as last read, and grid row r shows m_rows[r]; choosing and searching both rely on that.
 * Closing goes through done(), which posts what is still pending.
 */
#include "linecertificateswindow.h"

#include "certificateform.h"

#include "data/datamodule.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbnavigator.h"
#include "ui/fieldlink.h"
#include "ui/messages.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrel::stock {

namespace {

// In column order; the header labels in the constructor follow the same order. Kod_Tovar has to
// stay first, because chooseListRow() skips the first entry and writes the goods code itself.
const QStringList kListFields = {"Kod_Tovar", "Name",    "Date_Open", "Date_Close",
                                 "Num",       "Reg_Num", "Fab"};

// A label that reports clicks.
class ClickLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // May be empty, which mouseReleaseEvent() tests for, since calling an empty std::function
    // throws.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (onClick)
            onClick();
    }
};

} // namespace

LineCertificatesWindow::LineCertificatesWindow(data::DataModule &dm, CertificateTarget target,
                                               QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_target(target)
    , m_navigator(new ui::DBNavigator(this))
    , m_list(new QTableWidget(this))
{
    setObjectName(QStringLiteral("FormSert"));
    setWindowTitle(QStringLiteral("Сертификат"));
    setProperty("tag", int(target));
    // New certificate rows take the goods of the card or of the receipt line, as opened.
    dm.controlState().certificateFromCard = target == CertificateTarget::StockCard;
    engine::DataSource *ds = dm.sourceOf(QStringLiteral("Sertif_Detail"));

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto *page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto *pageLayout = new QVBoxLayout(page);
    // The row the certificates belong to, read once for the title; without a table or a row the
    // title stays blank.
    engine::Table *owner = target == CertificateTarget::StockCard
                               ? dm.table(QStringLiteral("KartaOborot"))
                               : dm.table(QStringLiteral("Detail"));
    auto *title = new QLabel(owner && !owner->isEmpty()
                                 ? owner->fieldByName(QStringLiteral("NAME")).asString()
                                 : QString(),
                             page);
    title->setObjectName(QStringLiteral("LabelName"));
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    pageLayout->addWidget(title);
    auto *form = new QFormLayout;
    addCertificateEdits(page, form, ds);
    pageLayout->addLayout(form);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSource(ds);
    pageLayout->addWidget(m_navigator);
    pageLayout->addStretch(1);
    tabs->addTab(page, QStringLiteral("Сертификат"));

    auto *listPage = new QWidget(tabs);
    listPage->setObjectName(QStringLiteral("TabSheet2"));
    auto *listLayout = new QVBoxLayout(listPage);
    auto *searchRow = new QHBoxLayout;
    auto *label = new ClickLabel(CertificateSearch::caption(m_mode), listPage);
    // onClick exists only in ClickLabel, so it is set through the local pointer before the label
    // is kept as a plain QLabel.
    label->onClick = [this] { cycleSearch(); };
    m_searchLabel = label;
    m_searchLabel->setObjectName(QStringLiteral("LabelSeek"));
    m_searchEdit = new QLineEdit(listPage);
    m_searchEdit->setObjectName(QStringLiteral("EditSeek"));
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_searchEdit, 1);
    listLayout->addLayout(searchRow);
    m_list->setObjectName(QStringLiteral("DBGridList"));
    m_list->setToolTip(
        QStringLiteral("Двойной щелчок мышью по строке таблицы - выбор для записи в сертификат!"));
    m_list->setColumnCount(kListFields.size());
    m_list->setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Кем выдан"),
                                       QStringLiteral("Начало"), QStringLiteral("Конец"),
                                       QStringLiteral("Учетный номер"), QStringLiteral("Рег.Номер"),
                                       QStringLiteral("Изготовитель")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listLayout->addWidget(m_list, 1);
    tabs->addTab(listPage, QStringLiteral("Список"));

    auto *exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // Push buttons in a QDialog are auto-default, so Enter in the search box could otherwise press
    // this one and close the window.
    exit->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(exit, 0, Qt::AlignRight);

    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { chooseListRow(row); });
    // textEdited fires for the user's typing but not for setText(), so filling the box from code
    // starts no search.
    connect(m_searchEdit, &QLineEdit::textEdited, this, &LineCertificatesWindow::search);
    // An Insert click is completed only if the table is already inserting when the signal arrives,
    // as fillNewRow() checks. Post and Delete can change the stored certificates, so the list is
    // read again.
    connect(m_navigator, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Insert)
            fillNewRow();
        if (b == ui::DBNavigator::Post || b == ui::DBNavigator::Delete)
            reloadList();
    });
    reloadList();
    resize(720, 420);
}

// Reads the owner's current row at each call, so the result follows that table when it moves; 0
// means no table or no row.
double LineCertificatesWindow::goodsCode() const
{
    if (m_target == CertificateTarget::StockCard) {
        engine::Table *card = m_dm.table(QStringLiteral("KartaOborot"));
        return card && !card->isEmpty() ? card->fieldByName(QStringLiteral("Kod_Tovar")).asFloat()
                                        : 0.0;
    }
    engine::Table *line = m_dm.table(QStringLiteral("Detail"));
    return line && !line->isEmpty() ? line->fieldByName(QStringLiteral("Kod_Tovar")).asFloat()
                                    : 0.0;
}

void LineCertificatesWindow::fillNewRow()
{
    engine::Table *sert = m_dm.table(QStringLiteral("Sertif_Detail"));
    // Keeps the goods code and the line code of an existing certificate from being overwritten
    // when no insert is in progress.
    if (sert->state() != engine::Table::State::Insert)
        return;
    Status s = sert->fieldByName(QStringLiteral("Kod_Tovar")).setValue(goodsCode());
    // Bound to the receipt line: the certificate names the line it belongs to.
    if (s && sert->masterSource() && sert->masterFields() == QStringLiteral("Kod") &&
        sert->masterSource()->table() && !sert->masterSource()->table()->isEmpty()) {
        // With the master row at Kod 812, the new certificate gets Kod_Prihod 812. When the link
        // uses another field or the master is empty, Kod_Prihod is not set here.
        s = sert->fieldByName(QStringLiteral("Kod_Prihod"))
                .setValue(
                    sert->masterSource()->table()->fieldByName(QStringLiteral("Kod")).asFloat());
    }
    ui::succeeded(this, s);
}

void LineCertificatesWindow::reloadList()
{
    auto rows = CertificateSearch::distinctCertificates(QStringLiteral("Vado"));
    m_rows = rows ? *rows : QList<QVariantMap>();
    m_list->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < kListFields.size(); ++c) {
            const QVariant v = m_rows[r].value(kListFields[c]);
            // Dates get a fixed form whatever the locale: 5 March 2024 shows as 05.03.2024.
            const QString text = v.typeId() == QMetaType::QDate
                                     ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                     : v.toString();
            // The grid takes ownership of the item and deletes the one it replaces, so repeated
            // reloads do not pile up items.
            m_list->setItem(r, c, new QTableWidgetItem(text));
        }
    }
}

// Copies a list row into the current certificate and posts it. Each step runs only while s is
// good, so the first failure skips the rest and reaches the cancel at the end, which drops the
// partly filled record.
void LineCertificatesWindow::chooseListRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (!ui::confirm(this, QStringLiteral("Выбрать сертификат?")))
        return;
    engine::Table *sert = m_dm.table(QStringLiteral("Sertif_Detail"));
    Status s = ui::FieldLink::commitPending(sert);
    // A browsing table has no record open for writing: an empty one gets a new row, otherwise the
    // current row is edited. A table already in Edit or Insert keeps the record it has open.
    if (s && sert->state() == engine::Table::State::Browse)
        s = sert->isEmpty() ? sert->append() : sert->edit();
    // True after the append() above and also when the user had already begun an insert; an
    // existing certificate keeps its Kod_Prihod.
    if (s && sert->state() == engine::Table::State::Insert)
        fillNewRow();
    // The goods code comes from this window's owner, not from the list row, which may carry the
    // code of other goods.
    if (s)
        s = sert->fieldByName(QStringLiteral("Kod_Tovar")).setValue(goodsCode());
    // mid(1) leaves out Kod_Tovar, so the six fields from Name to Fab are copied.
    for (const QString &f : kListFields.mid(1)) {
        if (s)
            s = sert->fieldByName(f).setValue(m_rows[row].value(f));
    }
    if (s)
        s = sert->post();
    if (!s) {
        sert->cancel();
        ui::showError(this, s.error());
    }
}

void LineCertificatesWindow::cycleSearch()
{
    // Only the mode and the caption change; text already in the box is searched in the new mode at
    // its next edit.
    m_mode = CertificateSearch::next(m_mode);
    m_searchLabel->setText(CertificateSearch::caption(m_mode));
}

void LineCertificatesWindow::search(const QString &text)
{
    auto found = CertificateSearch::find(m_rows, m_mode, text);
    if (!found) {
        ui::showError(this, found.error());
        return;
    }
    // The index into m_rows is also the grid row. A negative one means no match, and the selection
    // stays where it was.
    if (*found >= 0)
        m_list->selectRow(*found);
}

void LineCertificatesWindow::done(int result)
{
    engine::Table *sert = m_dm.table(QStringLiteral("Sertif_Detail"));
    // accept() and reject() both end in done(), so the exit button and Esc alike post a pending
    // edit. If the post fails, the error is shown and the edit cancelled, so the shared table is
    // not left with it open; the window closes either way.
    if (Status s = ui::FieldLink::postPending(sert); !s) {
        ui::showError(this, s.error());
        sert->cancel();
    }
    QDialog::done(result);
}

} // namespace kestrel::stock
