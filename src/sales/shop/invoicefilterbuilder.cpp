/*
 * Builds an expression for filtering the `Naklad` table and switches that filter on and off. The
 * text gathers in one line edit: the field list and the operator buttons add to its end, while a
 * ready entry replaces it. Nothing reaches the table until switchFilter hands the text to
 * `InvoiceListFilter::apply`, so an edit made while the filter is on waits until it is switched
 * off and on again. A table has to be set first: without one the switch does nothing and the field
 * list stays empty.
 */
#include "invoicefilterbuilder.h"

#include "ui/clicklabel.h"

#include "engine/table.h"
#include "sales/rules/invoicelistfilter.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace kestrel::sales {

namespace {
const QString kOff = QStringLiteral("[фильтр на расход выкл.]");
const QString kOn = QStringLiteral("[фильтр на расход вкл.]");
} // namespace

InvoiceFilterBuilder::InvoiceFilterBuilder(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("GroupBoxFilter"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    m_fields = new QComboBox(this);
    m_fields->setObjectName(QStringLiteral("ComboBoxFields"));
    m_fields->setPlaceholderText(QStringLiteral("список полей"));
    // `activated` comes from a pick by the user, even of the entry already current, so the same
    // field can be appended twice in a row.
    connect(m_fields, &QComboBox::activated, this,
            [this](int i) { append(m_fields->itemText(i)); });
    grid->addWidget(m_fields, 0, 0, 1, 5);
    m_ready = new QComboBox(this);
    m_ready->setObjectName(QStringLiteral("ComboBoxFilters"));
    m_ready->setPlaceholderText(QStringLiteral("[ фильтры ]"));
    m_ready->addItems(sales::InvoiceListFilter::readyEntries());
    connect(m_ready, &QComboBox::activated, this,
            [this](int i) { setExpression(m_ready->itemText(i)); });
    grid->addWidget(m_ready, 1, 0, 1, 5);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditFilter"));
    connect(m_text, &QLineEdit::textChanged, m_text, &QLineEdit::setToolTip);
    grid->addWidget(m_text, 2, 0, 1, 5);
    int n = 0;
    for (const auto &[caption, hint] :
         {std::pair{"+", "плюс"}, std::pair{"-", "минус"}, std::pair{"*", "умножить"},
          std::pair{"/", "делить"}, std::pair{"=", "равно"}, std::pair{"<", "меньше"},
          std::pair{">", "больше"}, std::pair{"<>", "не равно"}, std::pair{"<=", "меньше-равно"},
          std::pair{">=", "больше-равно"}, std::pair{"Not", "не (логика)"},
          std::pair{"And", "и (логика)"}, std::pair{"Or", "или (логика)"},
          std::pair{"'", "апостроф"}, std::pair{".", "точка"}}) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("SpeedButtonOp%1").arg(n + 1));
        const QString text = QString::fromLatin1(caption);
        b->setText(text);
        b->setToolTip(QString::fromUtf8(hint));
        b->setMinimumWidth(34);
        // The point joins the text before it without a blank, as a decimal needs; the other
        // captions get a blank in front.
        connect(b, &QToolButton::clicked, this, [this, text] { append(text, text != u"."); });
        // Five buttons to a row below the three boxes: n = 7, the `<>` button, lands in row 3 + 7
        // / 5 = 4, column 7 % 5 = 2.
        grid->addWidget(b, 3 + n / 5, n % 5);
        ++n;
    }
    // No parent, here and for m_show: as children of this frame both labels would vanish with it,
    // and m_show is what brings it back.
    m_switch = new ui::ClickLabel(kOff, nullptr);
    m_switch->setObjectName(QStringLiteral("LabelFilterOnOff"));
    connect(m_switch, &ui::ClickLabel::clicked, this, &InvoiceFilterBuilder::switchFilter);
    m_show = new ui::ClickLabel(QStringLiteral("[фильтр]"), nullptr);
    m_show->setObjectName(QStringLiteral("LabelFilter"));
    m_show->setToolTip(QStringLiteral("на накладные"));
    connect(m_show, &ui::ClickLabel::clicked, this, &InvoiceFilterBuilder::toggle);
    showSwitch();
    hide();
}

void InvoiceFilterBuilder::toggle()
{
    // isHidden asks about the builder itself, so the answer holds even while the window around it
    // is not on screen.
    if (isHidden()) {
        // Filled afresh each time: showing it again never doubles a name.
        m_fields->clear();
        if (m_naklad)
            m_fields->addItems(sales::InvoiceListFilter::fieldNames(m_naklad->definition()));
        show();
        m_show->setStyleSheet(QStringLiteral("background: yellow; color: black;"));
    } else {
        hide();
        m_fields->clear();
        m_show->setStyleSheet(QStringLiteral("color: black;"));
    }
}

QString InvoiceFilterBuilder::expression() const
{
    return m_text->text();
}

void InvoiceFilterBuilder::setExpression(const QString &text)
{
    m_text->setText(text);
}

// With `Kod` in the box, appending `>=` gives `Kod >=`.
void InvoiceFilterBuilder::append(const QString &text, bool blank)
{
    m_text->setText(m_text->text() + (blank ? QStringLiteral(" ") : QString()) + text);
}

void InvoiceFilterBuilder::switchFilter()
{
    if (!m_naklad)
        return;
    if (!m_on) {
        const Status s = sales::InvoiceListFilter::apply(*m_naklad, m_text->text());
        // Text made of blanks alone counts as no filter: the switch stays off even though apply
        // succeeded.
        m_on = s.ok() && !m_text->text().trimmed().isEmpty();
        showSwitch();
        if (!s)
            ui::showError(this, s.error());
        return;
    }
    // An empty expression takes the filter off; if that fails, m_on and the label stay as they
    // were.
    if (!ui::succeeded(this, sales::InvoiceListFilter::apply(*m_naklad, QString())))
        return;
    m_on = false;
    showSwitch();
}

void InvoiceFilterBuilder::showSwitch()
{
    m_switch->setText(m_on ? kOn : kOff);
    m_switch->setStyleSheet(m_on ? QStringLiteral("color: navy;")
                                 : QStringLiteral("color: black;"));
}

} // namespace kestrel::sales
