#include "goodsquantitywindow.h"

#include "sales/rules/cardinformation.h"
#include "ui/fieldformat.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::sales {

namespace {

QString number(double v)
{
    return CardInformation::numberText(v);
}

// The text can be selected and copied with the mouse but not edited. The parent owns the label.
QLabel *value(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

GoodsQuantityWindow::GoodsQuantityWindow(const GoodsRemainderRow &row, QWidget *parent)
    : QDialog(parent)
    , m_row(row)
{
    setObjectName(QStringLiteral("TFOborotPrais"));
    setWindowTitle(QStringLiteral("Текущая позиция товара в прайсе"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Код"), value(number(row.goods), "DBTextKod", this));
    auto *name = value(row.name, "DBTextName", this);
    name->setWordWrap(true);
    // `font()` gives a const reference, so the weight is changed on a copy and set back, which
    // keeps the family and size.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    form->addRow(QStringLiteral("Наименование"), name);
    const std::optional<double> packages = row.packages();
    // The package count is optional: 2.5 packages add a bracketed suffix with two decimals, and no
    // value leaves the bare remainder.
    form->addRow(QStringLiteral("Остаток"),
                 value(number(row.remainder) +
                           (packages ? QStringLiteral("   (уп.: %1)")
                                           .arg(ui::displayLocale().toString(*packages, 'f', 2))
                                     : QString()),
                       "DBTextKol", this));
    form->addRow(QStringLiteral("ЕИ / в уп."),
                 value(row.unit + QStringLiteral(" / ") + number(row.pack), "DBTextCi", this));
    form->addRow(QStringLiteral("Цена"),
                 value(ui::displayLocale().toString(row.price, 'f', 2), "DBTextCena", this));
    form->addRow(QStringLiteral("Категория"), value(number(row.category), "DBTextKateg", this));
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("EditKol"));
    form->addRow(QStringLiteral("Штук"), m_box);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_choose = new QPushButton(QStringLiteral("&Выбор"), this);
    m_choose->setObjectName(QStringLiteral("ButtonChoose"));
    auto *exit = new QPushButton(QStringLiteral("Вы&ход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    buttons->addStretch(1);
    buttons->addWidget(m_choose);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    // Enter in the box moves to "&Выбор"; Enter there chooses.
    m_choose->setAutoDefault(true);
    // Keeps this button from becoming the dialog's default, so that Enter does not abandon the
    // entry.
    exit->setAutoDefault(false);
    connect(m_box, &QLineEdit::returnPressed, m_choose, [this] { m_choose->setFocus(); });
    connect(m_choose, &QPushButton::clicked, this, &GoodsQuantityWindow::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

void GoodsQuantityWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Clearing here rather than in the constructor means a window shown again does not offer the
    // previous entry. `m_quantity` is left alone, so the dialog result tells whether it belongs to
    // this showing.
    m_box->clear();
    m_box->setFocus();
}

void GoodsQuantityWindow::choose()
{
    const QString text = m_box->text().trimmed();
    bool ok = false;
    // The display locale is tried first and the C locale second, so where the display locale has a
    // decimal comma, both 2,5 and 2.5 are read as the same quantity.
    double q = ui::displayLocale().toDouble(text, &ok);
    if (!ok)
        q = text.toDouble(&ok);
    // A quantity is above 0 and not above what the goods row holds.
    if (!ok || q <= 0 || q > m_row.remainder) {
        // `ok` still tells the cases apart: 12 against a remainder of 10, or an empty box, gets
        // the quantity message, while abc is quoted back as an invalid number.
        ui::showError(this,
                      ok || text.isEmpty()
                          ? QStringLiteral("Ошибка в кол-ве товара!")
                          : QStringLiteral("'%1' - неверное значение числа").arg(text),
                      QStringLiteral("Сообщение"));
        m_box->clear();
        m_box->setFocus();
        return;
    }
    // Stored before `accept()`, which closes the dialog and lets the caller go on to read it.
    m_quantity = q;
    accept();
}

} // namespace kestrel::sales
