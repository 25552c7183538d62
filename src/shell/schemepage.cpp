/*
 * Draws a fixed diagram of the program's tables out of labels in a grid, a framed box for each
 * table and an arrow character between neighbours. The constructor does all the work: there is no
 * data source and no signal, so the picture changes only when the grid positions here do.
 */
#include "schemepage.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace kestrel::shell {

// Boxes stand on even rows and columns, and an arrow fills the odd cell between two of them: the
// boxes at (0,0) and (0,2) are joined by the arrow at (0,1).
SchemePage::SchemePage(QWidget *parent)
    : QWidget(parent)
{
    // The parent of the layout and the labels, which Qt deletes together with the page.
    QWidget *page = this;
    auto *grid = new QGridLayout(page);
    auto box = [page](const QString &text, const QString &name) {
        auto *l = new QLabel(text, page);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumSize(220, 48);
        l->setStyleSheet(QStringLiteral("background: #ffffe1;"));
        return l;
    };
    auto arrow = [page](const QString &text) {
        auto *l = new QLabel(text, page);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    grid->addWidget(box(QStringLiteral("Клиенты (Klient_.db)"), QStringLiteral("LabelKlient")), 0,
                    0);
    grid->addWidget(arrow(QStringLiteral("→")), 0, 1);
    grid->addWidget(box(QStringLiteral("Накладная (Naklad.db)"), QStringLiteral("LabelNaklad")), 0,
                    2);
    grid->addWidget(arrow(QStringLiteral("→")), 0, 3);
    grid->addWidget(box(QStringLiteral("Оплаты (HistoryP.db)"), QStringLiteral("LabelHistoryP")), 0,
                    4);
    grid->addWidget(arrow(QStringLiteral("↓")), 1, 2);
    grid->addWidget(
        box(QStringLiteral("Товар в накладной (Rashod.db)"), QStringLiteral("LabelRashod")), 2, 2);
    grid->addWidget(arrow(QStringLiteral("↑")), 3, 2);
    grid->addWidget(
        box(QStringLiteral("Складские карточки (Karta.db)"), QStringLiteral("LabelKarta")), 4, 2);
    grid->addWidget(arrow(QStringLiteral("↑")), 5, 2);
    grid->addWidget(box(QStringLiteral("Партии товара (Sklad.db)"), QStringLiteral("LabelSklad")),
                    6, 2);
    grid->addWidget(arrow(QStringLiteral("→")), 6, 1);
    grid->addWidget(
        box(QStringLiteral("Товар в приходе (Detail.db)"), QStringLiteral("LabelDetail")), 6, 0);
    grid->addWidget(arrow(QStringLiteral("↓")), 5, 0);
    grid->addWidget(box(QStringLiteral("Приход (Dok.db)"), QStringLiteral("LabelDok")), 4, 0);
    grid->addWidget(box(QStringLiteral("Товар (Tovar.db)"), QStringLiteral("LabelTovar")), 4, 4);
    grid->addWidget(arrow(QStringLiteral("←")), 4, 3);
    // Row 7 is empty and takes the spare height, which keeps the boxes together at the top.
    grid->setRowStretch(7, 1);
}

} // namespace kestrel::shell
