#include "optiondefs.h"

namespace kestrel::data {

namespace {
using K = OptionDef::Kind;
} // namespace

const QList<OptionDef> &optionDefs()
{
    // Options read by the data module; the settings window's full table extends this list.
    static const QList<OptionDef> defs = {
        {QStringLiteral("Расход товара"), QStringLiteral("CheckBoxGurnal"), K::Check,
         QStringLiteral("Журнализация событий"), false},
        {QStringLiteral("Расход товара"), QStringLiteral("CheckBoxMultiSelectDetZakaz"), K::Check,
         QStringLiteral("Множественный выбор из справочника товара  в счет-заказе"), false},
        {QStringLiteral("Ввод товара"), QStringLiteral("CheckBoxSertif"), K::Check,
         QStringLiteral("Привязка сертификатов к приходу(партии товара) / к коду товара"), false},
    };
    return defs;
}

const OptionDef *findOption(const QString &control)
{
    for (const OptionDef &d : optionDefs()) {
        if (d.control.compare(control, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

} // namespace kestrel::data
