/*
 * A keypad dialog that holds one number in two places: a label with the digits and a spin box with
 * the value. Digit buttons extend the label and push the result into the spin box, while a nonzero
 * change of the spin box is written back to the label. m_syncing is raised around pushes from the
 * label, so that the spin box's signal does not run back into it. Both closing buttons end in
 * done(), which decides whether the window may close.
 */
#include "numberentrywindow.h"

#include "messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

namespace kestrel::ui {

namespace {
constexpr int kDisplayLength = 11;
}

// TForm_Num
NumberEntryWindow::NumberEntryWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_Num"));
    setWindowTitle(QStringLiteral("Ввод или смена номера"));
    auto *grid = new QGridLayout(this);
    auto *head = new QLabel(QStringLiteral("Введён номер :"), this);
    head->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(head, 0, 0, 1, 3);
    m_display = new QLabel(this);
    m_display->setObjectName(QStringLiteral("LabelNum"));
    m_display->setFrameShape(QFrame::Panel);
    m_display->setFrameShadow(QFrame::Sunken);
    m_display->setMinimumHeight(28);
    QFont f = m_display->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    m_display->setFont(f);
    grid->addWidget(m_display, 1, 0, 1, 3);
    // Runs to 10 so that zero comes last, as 10 % 10, and takes the middle of the bottom row. The
    // others fill rows of three from row 2: 5 goes to row 2 + 4 / 3 = 3, column 4 % 3 = 1.
    for (int d = 1; d <= 10; ++d) {
        const int digit = d % 10;
        auto *b = new QPushButton(QString::number(digit), this);
        b->setObjectName(QStringLiteral("Button%1").arg(digit));
        connect(b, &QPushButton::clicked, this, [this, digit] { appendDigit(digit); });
        if (digit == 0)
            grid->addWidget(b, 5, 1);
        else
            grid->addWidget(b, 2 + (d - 1) / 3, (d - 1) % 3);
    }
    auto *again = new QPushButton(QStringLiteral("&Сначала"), this);
    again->setObjectName(QStringLiteral("ButtonClear"));
    connect(again, &QPushButton::clicked, this, &NumberEntryWindow::restart);
    grid->addWidget(again, 5, 0);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("SpinEdit1"));
    m_spin->setRange(0, std::numeric_limits<int>::max());
    connect(m_spin, &QSpinBox::valueChanged, this, &NumberEntryWindow::spinChanged);
    grid->addWidget(m_spin, 5, 2);
    auto *choose = new QPushButton(QStringLiteral("&Выбрать"), this);
    choose->setObjectName(QStringLiteral("ButtonOk"));
    choose->setDefault(true);
    // accept() calls the overridden done(), so the check for an empty number also covers this
    // button.
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(choose, 6, 0, 1, 2);
    auto *cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        reject();
    });
    grid->addWidget(cancel, 6, 2);
}

QString NumberEntryWindow::display() const
{
    return m_display->text();
}

int NumberEntryWindow::value() const
{
    return m_spin->value();
}

void NumberEntryWindow::setValue(int value)
{
    m_spin->setValue(value);
}

void NumberEntryWindow::appendDigit(int digit)
{
    const QString text = m_display->text();
    // A leading zero is dropped, so the typed number starts with 1 to 9.
    if (digit == 0 && text.isEmpty())
        return;
    if (text.size() >= kDisplayLength)
        return;
    const QString next = text + QString::number(digit);
    // Compared in 64 bits, because the candidate may not fit an int: after 214748364 a 7 is
    // accepted, but an 8 would make 2147483648, one above the maximum, and is ignored.
    if (next.toLongLong() > m_spin->maximum())
        return;
    m_display->setText(next);
    // setValue() emits valueChanged before it returns, so the flag has to be up during the call
    // and down right after it, or later edits in the spin box would not reach the label.
    m_syncing = true;
    m_spin->setValue(next.toInt());
    m_syncing = false;
}

void NumberEntryWindow::restart()
{
    m_display->clear();
    m_syncing = true;
    m_spin->setValue(0);
    m_syncing = false;
}

void NumberEntryWindow::spinChanged(int value)
{
    if (m_syncing || value == 0)
        return;
    m_display->setText(QString::number(value));
}

void NumberEntryWindow::done(int result)
{
    // Escape and the title bar close the window like "&Отмена".
    if (result == QDialog::Rejected)
        m_cancelled = true;
    // A cancelled window may close without a number; otherwise returning before QDialog::done()
    // keeps it open for another try.
    if (!m_cancelled && m_display->text().isEmpty()) {
        showWarning(this, QStringLiteral("Номер \r\nдолжен содержать\r\nхотя бы одну цифру!"),
                    QStringLiteral("Предупреждение"));
        return;
    }
    QDialog::done(result);
}

void NumberEntryWindow::showEvent(QShowEvent *event)
{
    // The same window can be shown again, so the last run's cancellation is forgotten, while
    // digits left in the label are kept and set the spin box again.
    m_cancelled = false;
    if (!m_display->text().isEmpty()) {
        m_syncing = true;
        m_spin->setValue(m_display->text().toInt());
        m_syncing = false;
    }
    QDialog::showEvent(event);
}

} // namespace kestrel::ui
