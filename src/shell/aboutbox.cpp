/*
 * Builds the about box from top to bottom in its constructor and then keeps its last text line
 * moving: a repeating timer calls tick(), which rotates the stored line by one character each
 * time.
 */
#include "aboutbox.h"

#include "version.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrel::shell {

AboutBox::AboutBox(const QString &supportPhone, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    auto *layout = new QVBoxLayout(this);

    auto *product = new QLabel(QStringLiteral("Kestrel - 2003+XP"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    // The size is raised from the label's own font, so the name stays larger than the other lines
    // whatever the application font is.
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    layout->addWidget(product);

    auto *version = new QLabel(QStringLiteral("Версия " KESTREL_VERSION_TEXT), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    auto *comments =
        new QLabel(QStringLiteral("Учет продаж и склада для оптовой и розничной торговли"), this);
    comments->setObjectName(QStringLiteral("Comments"));
    comments->setAlignment(Qt::AlignCenter);
    layout->addWidget(comments);

    auto *support = new QLabel(QStringLiteral("Служба поддержки: ") + supportPhone, this);
    support->setObjectName(QStringLiteral("Support"));
    support->setAlignment(Qt::AlignCenter);
    layout->addWidget(support);

    // The spaces at both ends keep the end of the sentence apart from its beginning once the text
    // wraps round.
    m_line = QStringLiteral("   Спасибо, что работаете с нами!   ");
    m_running = new QLabel(m_line, this);
    m_running->setObjectName(QStringLiteral("RunningLine"));
    m_running->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_running);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Five steps a second; the timer starts at once, before the box is shown.
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &AboutBox::tick);
    m_timer->start();
}

void AboutBox::tick()
{
    // The remainder brings the offset back to 0 after the last character. The line is set in the
    // constructor and is not empty, so the division is defined. With "abcd" and offset 1 the label
    // shows "bcda".
    m_offset = (m_offset + 1) % m_line.size();
    m_running->setText(m_line.mid(m_offset) + m_line.left(m_offset));
}

} // namespace kestrel::shell
