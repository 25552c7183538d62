/*
 * Describes the program's settings as one fixed table, in which each entry names its page,
 * control, kind, caption and default. Three small builders keep the entries short and set the
 * kind, so the type of the default always fits the control. The table is built on first use and
 * then only read, either as a whole in order or by control name through `findOption`. Current
 * values are not kept here, only what is needed to show an option and to start it off.
 */
#include "optiondefs.h"

namespace kestrel::data {

namespace {
using K = OptionDef::Kind;

// Options start unchecked unless the entry says otherwise; `CheckBoxPak` and `CheckBoxSertif` are
// the two that start checked.
OptionDef check(const char *page, const char *control, const char *caption, bool def = false)
{
    // The values are matched to the members of `OptionDef` by position, so reordering its members
    // means changing all three builders. No range is given, since only spin boxes use one.
    return {QString::fromUtf8(page), QString::fromUtf8(control), K::Check,
            QString::fromUtf8(caption), def};
}

// The default is text even where it looks like a number: `EditKNZ` starts as "1,50" with a decimal
// comma, so code that calculates with it has to convert it. Spaces are kept as written, as in "
// arj.exe " and " a ", and trimming them would change the default.
OptionDef edit(const char *page, const char *control, const char *label, const char *def)
{
    return {QString::fromUtf8(page), QString::fromUtf8(control), K::Edit, QString::fromUtf8(label),
            QString::fromUtf8(def)};
}

// A range of 0..0 leaves the spin box unlimited.
OptionDef spin(const char *page, const char *control, const char *label, int def, int minimum = 0,
               int maximum = 0)
{
    // The default is not checked against the range, so each entry must keep them consistent.
    // `SpinEditNumNaklad` starts at 1 within 1..3. `SpinEditPeriodLikvid` passes no range and gets
    // 0..0, which is why its default of 7 is still valid.
    return {QString::fromUtf8(page),
            QString::fromUtf8(control),
            K::Spin,
            QString::fromUtf8(label),
            def,
            minimum,
            maximum};
}
} // namespace

// The list is created once, on the first call, and the same object is returned from then on, so
// references into it stay valid while the program runs. A new option needs a control name that
// differs from the others by more than letter case, because `findOption` ignores case and would
// only reach the first of the two.
const QList<OptionDef> &optionDefs()
{
    // Component order of the settings window; load and save walk the list in this order.
    static const QList<OptionDef> defs = {
        check("Ввод товара", "CheckBoxCenaPokup", "Цена закупки из последнего прихода"),
        check("Ввод товара", "CheckBoxCenaProdagi", "Цена продажи из последнего прихода"),
        check("Ввод товара", "CheckBoxPrihodSkladDoocenka",
              "При отправке на склад дооценка цен продажи:цена прихода>цены остатка"),
        check("Ввод товара", "CheckBoxMultiSelectPrihod",
              "Множественный выбор из справочника товара  в приходе"),
        check("Ввод товара", "CheckBoxDokSumKlient",
              "Отражать суммы в справочнике клиентов/поставщиков"),

        check("Расход товара", "CheckBoxTara", "тара (добавить к мини накладной отчет по таре)"),
        // The caption of these two is the document name itself and cycles on a click.
        check("Расход товара", "CheckBoxDokName", "ТРЕБОВАНИЕ"),
        check("Расход товара", "CheckBoxLargDok", "ТРЕБОВАНИЕ"),
        check("Расход товара", "CheckBoxSos",
              "предупреждение о ситуации цена продажи <= цене закупки"),
        check("Расход товара", "CheckBoxTip", "печатать в документах тип оплаты"),
        check("Расход товара", "CheckBoxBlok",
              "блокировать накладные за текущий день при закрытии дня"),
        check("Расход товара", "CheckBoxNDS",
              "печатать в накладных (кроме товарно-транспортной) НДС"),
        check("Расход товара", "CheckBoxNSP",
              "печатать в накладных (кроме товарно-транспортной) налог с продаж"),
        check("Расход товара", "CheckBoxSkid",
              "печатать в накладных (кроме товарно-транспортной) скидку"),
        check("Расход товара", "CheckBoxCloseDay",
              "закрывать день при выходе из программы в конце дня"),
        check("Расход товара", "CheckBoxOpenDay",
              "открывать день при входе в программу в начале дня,если еще не открыли"),
        check("Расход товара", "CheckBoxNakladSumKlient",
              "отражать суммы в справочнике клиентов/поставщиков"),
        check("Расход товара", "CheckBoxKestrelChek",
              "в товарном чеке печатать поле артикул (каталажный номер) QueryRashod/Rashod"),
        spin("Расход товара", "SpinEditNumNaklad",
             "тип накладной : 1 - 2-е колнки на странице или композиция до 4-х  сверху-вниз на,  "
             "2 - товарная накладная, 3 - накладная в ширину с НДС",
             1, 1, 3),
        spin("Расход товара", "SpinEditNumSF",
             "какой тип счет-фактуры печатать: 2 - счет-фактура собирающая по наименованию, 1 - с "
             "налогом с продаж, 3 - горизонтальная ",
             1, 1, 3),
        check("Расход товара", "CheckBoxOsnovAddNumDokPO", "Включить  номер накладной в основание"),
        edit("Расход товара", "EditOsnov", "ОСНОВАНИЕ В ПРИХОДНОМ ОРДЕРЕ",
             "выручка за товар (услугу) по накладной №"),

        edit("Параметры закупки", "EditKNZ", "Коэфициент нормы запаса (КНЗ)", "1,50"),
        check("Параметры закупки", "CheckBoxKNZ", "Учитывать КНЗ при заказе"),
        spin("Параметры закупки", "SpinEditPeriodLikvid", "Период ликвидности", 7),

        edit("Репликация", "EditPathDok", "Путь к буфферу прихода", "c:\\Dazud.db\\db\\out\\"),
        edit("Репликация", "EditPathNaklad", "Путь к буфферу расхода", "c:\\Dazud.db\\db\\in\\"),
        edit("Репликация", "EditNameArx", "Имя архиватора", " arj.exe "),
        edit("Репликация", "EditCommandArx", "Команды архиватора", " a "),
        edit("Репликация", "EditNameFileDbArxDok", "Имя пустого архива прихода", "zeroout.arj"),
        edit("Репликация", "EditNameFileDbArxNaklad", "Имя пустого архива расхода", "zeroin.arj"),
        check("Репликация", "CheckBoxArxiv", "создавать архив БД после закрытия программы"),

        check("Режим работы БД", "CheckBoxGurnal", "Журнализация событий"),
        check("Режим работы БД", "CheckBoxGenDTKT", "Генерация проводок для модуля \"Orfenta\""),
        check("Режим работы БД", "CheckBoxDbReestr", "Сохранять настройки для каждого склада"),

        check("Настройки интерфейса", "CheckBoxSinhroDat",
              "Синхронизация индикаторов выбора периода (даты)"),
        check("Настройки интерфейса", "CheckBoxCena",
              "сворачивать на экране цену закупки в содержании документа [Магазин]"),
        check("Настройки интерфейса", "CheckBoxMultiSelectDetZakaz",
              "Множественный выбор из справочника товара  в счет-заказе"),
        spin("Настройки интерфейса", "SpinEditCennik", "Тип ценника", 1, 1, 3),
        check("Настройки интерфейса", "CheckBoxPak", "Выписка в упаковках", true),
        check("Настройки интерфейса", "CheckBoxSertif",
              "Привязка сертификатов к приходу(партии товара) / к коду товара", true),
        spin("Настройки интерфейса", "SpinEditSeek",
             "Поиск по коду 1/по имени 2/ в таблице 3 / по категории 4", 1, 1, 4),
        check("Настройки интерфейса", "CheckBoxSertInNakl",
              "Сертификаты печатать в строках накладной с 2-я колонками"),
        check("Настройки интерфейса", "CheckBoxMetEndKol",
              "в имя товара в расходной накладной метка последнего кол-ва товара"),
        edit("Настройки интерфейса", "EditMetEndKol",
             "метка конца товара (проверка в остатках по коду товара)", "[X]"),
    };
    return defs;
}

// Finds an option by the full name of its control, so "checkboxpak" finds `CheckBoxPak` but "Pak"
// finds nothing. The search walks the list from the start, which is cheap for a table this short.
const OptionDef *findOption(const QString &control)
{
    // The loop variable has to remain a reference: the function returns its address, and a copy
    // would be gone after the return.
    for (const OptionDef &d : optionDefs()) {
        if (d.control.compare(control, Qt::CaseInsensitive) == 0)
            return &d;
    }
    // An unknown name is an ordinary outcome and gives a null pointer, so callers must test the
    // result before using it.
    return nullptr;
}

} // namespace kestrel::data
