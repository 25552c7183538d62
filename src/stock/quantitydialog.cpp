/*
 * Asks for the quantity to take from a stock card and checks it against the remainder. The
 * `remainder` callback is called once for the label while the dialog is built and again in
 * choose(), so whatever it refers to must live as long as the dialog. The caller reads quantity()
 * and packages() after the dialog was accepted; until a successful choose() both are 0.
 */
#include "quantitydialog.h"

#include "ui/messages.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace kestrel::stock {

QuantityDialog::QuantityDialog(const QString &goodsName, std::function<double()> remainder,
                               bool inPackages, double packageSize, QWidget *parent)
    : QDialog(parent)
    , m_remainder(std::move(remainder))
    , m_inPackages(inPackages)
    , m_packageSize(packageSize)
{
    setObjectName(QStringLiteral("QuantityDialog"));
    setWindowTitle(QStringLiteral("Текущая позиция товара на складе"));
    auto *grid = new QGridLayout(this);
    auto *name = new QLabel(goodsName, this);
    name->setObjectName(QStringLiteral("LabelName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold"));
    grid->addWidget(name, 0, 0, 1, 2);
    m_left = new QLabel(this);
    m_left->setObjectName(QStringLiteral("LabelOstatok"));
    m_left->setText(QStringLiteral("Остаток: ") +
                    QLocale(QLocale::Russian).toString(m_remainder ? m_remainder() : 0.0, 'g', 15));
    grid->addWidget(m_left, 1, 0, 1, 2);
    grid->addWidget(
        new QLabel(inPackages ? QStringLiteral("Упаковок") : QStringLiteral("Количество"), this), 2,
        0);
    m_edit = new QLineEdit(QStringLiteral("0"), this);
    m_edit->setObjectName(QStringLiteral("EditKol"));
    grid->addWidget(m_edit, 2, 1);
    auto *row = new QHBoxLayout;
    auto *select = new QPushButton(QStringLiteral("Выбор"), this);
    select->setObjectName(QStringLiteral("ButtonSelect"));
    select->setDefault(true);
    // The dialog closes only when choose() accepts the input; after a refusal it stays open for
    // another try.
    connect(select, &QPushButton::clicked, this, [this] {
        if (choose())
            accept();
    });
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(select);
    row->addWidget(exit);
    grid->addLayout(row, 3, 0, 1, 2);
}

bool QuantityDialog::choose()
{
    bool ok = false;
    // A decimal comma is accepted as well as a point: "2,5" gives 2.5. In package mode 3 packages
    // of 12 then become a quantity of 36.
    const double typed = QString(m_edit->text()).replace(u',', u'.').trimmed().toDouble(&ok);
    const double quantity = m_inPackages ? typed * m_packageSize : typed;
    // The remainder is read again: another workstation may have sold meanwhile.
    const double left = m_remainder ? m_remainder() : 0;
    // Written as !(quantity > 0) so that a typed "nan" is refused too, as it fails that
    // comparison. Empty text leaves `ok` false.
    if (!ok || !(quantity > 0) || quantity > left) {
        ui::showInfo(this, QStringLiteral("Ошибка в кол-ве товара!"), QStringLiteral("Сообщение"));
        m_edit->setText(QStringLiteral("0"));
        // Clears both results, so a value accepted by an earlier call cannot be read after this
        // refusal.
        m_quantity = m_packages = 0;
        return false;
    }
    m_quantity = quantity;
    m_packages = m_inPackages ? typed : 0;
    return true;
}

} // namespace kestrel::stock
