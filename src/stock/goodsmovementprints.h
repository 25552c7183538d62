#pragma once

namespace kestrel::ui {
struct CommandContext;
}

namespace kestrel::stock {

/// What "Документы" › "По коду товара" prints for one goods item.
enum class GoodsMovements {
    Receipts, ///< "Приход": its receipt lines over a period
    Sales,    ///< "Расход": its sales lines over a period
    Card,     ///< "Карточка товара": its movement card, whatever the period
};

/// Asks for the goods code ("Контроль" / "Введите код товара"; empty: the goods of the current
/// stock card), for the lines the period ("Начало периода", "Конец периода", from today), and
/// previews the paper. A code that is no number or names no goods is said; a cancelled prompt
/// prints nothing.
void printGoodsMovements(const ui::CommandContext &c, GoodsMovements what);

} // namespace kestrel::stock
