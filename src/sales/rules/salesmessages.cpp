/*
 * Supplies the wording for refusals and warnings in sales. The functions share no state and check
 * nothing themselves: the caller decides that a rule is broken and then fetches the text. Two
 * build their text from an argument, the others return a fixed string, so a limit changed in a
 * rule has to be changed in its wording here too.
 */
#include "salesmessages.h"

namespace kestrel::sales {

QString SalesMessages::otherOperator()
{
    return QStringLiteral("Документ введен другим оператором!");
}

QString SalesMessages::manufacturing()
{
    return QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!");
}

QString SalesMessages::sentToProduction()
{
    return QStringLiteral("Товар отправлен в производство!");
}

QString SalesMessages::movedForPrice()
{
    // The two literals join without a separator, so the space after «других» has to stay inside
    // the first one.
    return QStringLiteral("Товар разнесен на другие склады -\nДля возврата верните товар с других "
                          "складов\nи произведите корректировку цены!");
}

QString SalesMessages::locked(double commission)
{
    // Fifteen digits keep a long code whole: 1234567 prints as 1234567, where the default six
    // would give 1.23457e+06.
    return QStringLiteral("Документ заблокирован: Код поручения [%1]")
        .arg(QString::number(commission, 'g', 15));
}

QString SalesMessages::invoiceMissing()
{
    return QStringLiteral("Накладная не найдена: ее удалили на другом рабочем месте");
}

QString SalesMessages::lineMissing()
{
    return QStringLiteral("Строка накладной не найдена: ее удалили на другом рабочем месте");
}

QString SalesMessages::belowCost()
{
    return QStringLiteral("Цена продажи ниже или равна цене закупки!");
}

QString SalesMessages::belowCostTitle()
{
    return QStringLiteral("Будьте внимательны - не продешивите!");
}

QString SalesMessages::amountNotBelowList()
{
    // The upper limit is excluded: against a list sum of 500, an amount of 499.99 fits this text
    // and 500 does not.
    return QStringLiteral("Сумма скидки (наценки) должна быть не меньше 0 и меньше суммы по "
                          "прайсу!");
}

QString SalesMessages::noGoodsMarkedForDiscount()
{
    // The text says that prices are unchanged, so it fits only a run that has written none.
    return QStringLiteral("В накладной нет товаров, отмеченных для скидок: отметьте товары в "
                          "справочнике товаров («Скидки») — цены не изменены.");
}

QString SalesMessages::percentOutOfRange()
{
    return QStringLiteral("Процент должен быть от 0 до 100!");
}

QString SalesMessages::priceNotPositive()
{
    return QStringLiteral("Новая цена должна быть больше 0!");
}

QString SalesMessages::noNumbering()
{
    return QStringLiteral("У продавца нет записи нумерации документов (№ и фильтр)!");
}

QString SalesMessages::hasGoods()
{
    return QStringLiteral("В документе имеется товар!");
}

QString SalesMessages::movedForClient()
{
    return QStringLiteral("Товар разнесен на другие склады -\nДля возврата верните товар с других "
                          "складов!");
}

QString SalesMessages::movedForSeller()
{
    return QStringLiteral("Товар разнесен на другие склады -\nДля возврата верните товар с других "
                          "складов\nи произведите корректировку продавца!");
}

QString SalesMessages::paymentsFirst()
{
    return QStringLiteral("Удалите сначала оплаты по накладной");
}

QString SalesMessages::notANumber(const QString &text)
{
    // The text goes in as typed: a "%1" inside it is not replaced again.
    return QStringLiteral("'%1' не является числом").arg(text);
}

} // namespace kestrel::sales
