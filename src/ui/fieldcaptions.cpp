/*
 * Finds a column title for a field name by looking it up in a fixed table of lower-case names.
 * fieldCaption builds a "table.field" key and tries that first, then tries the bare field name,
 * and finally hands back the name it was given. captions() owns the table, builds it on the first
 * call and returns the same constant hash after that, so lookups share no changing state and may
 * come in any order.
 */
#include "fieldcaptions.h"

#include <QHash>

namespace kestrel::ui {

namespace {

// Built once, on the first call, and constant afterwards. A new key must be written wholly in
// lower case, since fieldCaption lowers the names it looks up and QHash compares strings exactly:
// an entry "Bank" would never be found. The table part of a qualified key is the name up to its
// first point, so a key "sprcivil.db.name" would not serve the Name field of "SprCivil.DB".
// Position in the list does not matter for distinct keys; if one key is entered twice, the later
// title replaces the earlier one.
const QHash<QString, QString> &captions()
{
    // Keys in lower case; "table.field" entries win over plain field names.
    static const QHash<QString, QString> c{
        {QStringLiteral("kod"), QStringLiteral("Код")},
        {QStringLiteral("name"), QStringLiteral("Наименование")},
        {QStringLiteral("namekod"), QStringLiteral("Шифр")},
        {QStringLiteral("name_smoll"), QStringLiteral("Кратко")},
        {QStringLiteral("name_large"), QStringLiteral("Полное наименование")},
        {QStringLiteral("nds"), QStringLiteral("НДС")},
        {QStringLiteral("m"), QStringLiteral("Признак")},
        {QStringLiteral("sprcivil.name"), QStringLiteral("Имя")},
        {QStringLiteral("surname_fam"), QStringLiteral("Фамилия")},
        {QStringLiteral("fio"), QStringLiteral("Ф. И. О.")},
        {QStringLiteral("name_imj"), QStringLiteral("Имя")},
        {QStringLiteral("patronymic_otch"), QStringLiteral("Отчество")},
        {QStringLiteral("data_dok"), QStringLiteral("Дата документа")},
        {QStringLiteral("num_dok"), QStringLiteral("№ документа")},
        {QStringLiteral("series_dok"), QStringLiteral("Серия")},
        {QStringLiteral("given_dok"), QStringLiteral("Кем выдан")},
        {QStringLiteral("telephone"), QStringLiteral("Телефон")},
        {QStringLiteral("birthday"), QStringLiteral("Дата рождения")},
        {QStringLiteral("kod_country"), QStringLiteral("Код страны")},
        {QStringLiteral("kod_region"), QStringLiteral("Код региона")},
        {QStringLiteral("ks"), QStringLiteral("Корр. счет")},
        {QStringLiteral("rs"), QStringLiteral("Расч. счет")},
        {QStringLiteral("bik"), QStringLiteral("БИК")},
        {QStringLiteral("bank"), QStringLiteral("Банк")},
        {QStringLiteral("inn"), QStringLiteral("ИНН")},
        {QStringLiteral("inn_bank"), QStringLiteral("ИНН банка")},
        {QStringLiteral("kpp"), QStringLiteral("КПП")},
        {QStringLiteral("adres"), QStringLiteral("Адрес")},
        {QStringLiteral("fhone"), QStringLiteral("Телефон")},
        {QStringLiteral("faks"), QStringLiteral("Факс")},
        {QStringLiteral("email"), QStringLiteral("Эл. почта")},
        {QStringLiteral("okonx"), QStringLiteral("ОКОНХ")},
        {QStringLiteral("okpo"), QStringLiteral("ОКПО")},
        {QStringLiteral("boss"), QStringLiteral("Руководитель")},
        {QStringLiteral("bux"), QStringLiteral("Гл. бухгалтер")},
        {QStringLiteral("price"), QStringLiteral("Прайс")},
        {QStringLiteral("kurs"), QStringLiteral("Курс")},
        {QStringLiteral("data"), QStringLiteral("Дата")},
        {QStringLiteral("time_"), QStringLiteral("Время")},
        {QStringLiteral("info"), QStringLiteral("Сведения")},
        {QStringLiteral("kol"), QStringLiteral("Кол-во")},
        {QStringLiteral("ci"), QStringLiteral("Ед.изм.")},
        {QStringLiteral("sumskid"), QStringLiteral("Сумма со скидкой")},
        {QStringLiteral("n_nakladnoi"), QStringLiteral("№ накладной")},
        // Invoices, accounts and orders.
        {QStringLiteral("n_zakaz"), QStringLiteral("№ заказа")},
        {QStringLiteral("n_shet"), QStringLiteral("№ счета")},
        {QStringLiteral("n_scetfact"), QStringLiteral("№ с/ф")},
        {QStringLiteral("sum_pokupki"), QStringLiteral("Сумма закупки")},
        {QStringLiteral("sum_prodagi"), QStringLiteral("Сумма продажи")},
        {QStringLiteral("sum_sertifikat"), QStringLiteral("Сумма")},
        {QStringLiteral("dohod"), QStringLiteral("Доход")},
        {QStringLiteral("payment"), QStringLiteral("Оплата")},
        {QStringLiteral("met"), QStringLiteral("Вид оплаты")},
        {QStringLiteral("oplata"), QStringLiteral("Оплачено")},
        {QStringLiteral("legal"), QStringLiteral("Юр. лицо")},
        {QStringLiteral("nds10"), QStringLiteral("НДС 10%")},
        {QStringLiteral("nds20"), QStringLiteral("НДС 20%")},
        {QStringLiteral("sumn10nds"), QStringLiteral("Сумма с НДС 10%")},
        {QStringLiteral("sumn20nds"), QStringLiteral("Сумма с НДС 20%")},
        {QStringLiteral("sum0nds"), QStringLiteral("Сумма без НДС")},
        {QStringLiteral("np3sum"), QStringLiteral("Налог с продаж")},
        {QStringLiteral("np3bazasum"), QStringLiteral("База налога")},
        {QStringLiteral("np5sum"), QStringLiteral("Налог 5%")},
        {QStringLiteral("np5bazasum"), QStringLiteral("База налога 5%")},
        {QStringLiteral("datereal"), QStringLiteral("Реализация до")},
        {QStringLiteral("kod_klienta"), QStringLiteral("Код клиента")},
        {QStringLiteral("kod_gruzpol"), QStringLiteral("Грузополучатель")},
        {QStringLiteral("kodplatelshika"), QStringLiteral("Плательщик")},
        {QStringLiteral("kod_prodavca"), QStringLiteral("Код продавца")},
        {QStringLiteral("kodporuch"), QStringLiteral("Код поручения")},
        {QStringLiteral("time"), QStringLiteral("Время")},
        {QStringLiteral("kod_gruzout"), QStringLiteral("Грузоотправитель")},
        {QStringLiteral("kodgruzpol"), QStringLiteral("Грузополучатель")},
        {QStringLiteral("kodgruzout"), QStringLiteral("Грузоотправитель")},
        {QStringLiteral("createdate"), QStringLiteral("Создана")},
        {QStringLiteral("operator"), QStringLiteral("Оператор")},
        {QStringLiteral("kodout"), QStringLiteral("Отпуск")},
        {QStringLiteral("user"), QStringLiteral("Пользователь")},
        {QStringLiteral("skid"), QStringLiteral("Скидка")},
        {QStringLiteral("procent"), QStringLiteral("Процент")},
        {QStringLiteral("balans"), QStringLiteral("Баланс")},
        {QStringLiteral("sumfab"), QStringLiteral("Сумма зав.")},
        {QStringLiteral("klientname"), QStringLiteral("Клиент")},
        {QStringLiteral("text"), QStringLiteral("Текст")},
        {QStringLiteral("header"), QStringLiteral("Заголовок")},
        // Transport orders.
        {QStringLiteral("kodklienta"), QStringLiteral("Код клиента")},
        {QStringLiteral("numzakaz"), QStringLiteral("№ заказа")},
        {QStringLiteral("start"), QStringLiteral("Откуда")},
        {QStringLiteral("stop"), QStringLiteral("Куда")},
        {QStringLiteral("datestart"), QStringLiteral("Дата начала")},
        {QStringLiteral("timestart"), QStringLiteral("Время начала")},
        {QStringLiteral("datestop"), QStringLiteral("Дата конца")},
        {QStringLiteral("timestop"), QStringLiteral("Время конца")},
        {QStringLiteral("kodcar"), QStringLiteral("Машина")},
        {QStringLiteral("kodtipcar"), QStringLiteral("Тип машины")},
        {QStringLiteral("kodpay"), QStringLiteral("Вид оплаты")},
        {QStringLiteral("summa"), QStringLiteral("Сумма")},
        {QStringLiteral("ps"), QStringLiteral("Примечание")},
        {QStringLiteral("kodprodavca"), QStringLiteral("Код продавца")},
        {QStringLiteral("datecreate"), QStringLiteral("Создан")},
        {QStringLiteral("timecreate"), QStringLiteral("Время создания")},
        {QStringLiteral("kodtovar"), QStringLiteral("Код товара")},
        {QStringLiteral("dataprotokola"), QStringLiteral("Дата протокола")},
        {QStringLiteral("marka"), QStringLiteral("Марка")},
    };
    // Returned by reference, so a lookup does not copy the hash and each call yields the same
    // object. fieldCaption relies on that when it compares an iterator from one call with the end
    // taken from another.
    return c;
}

} // namespace

// Gives the table's own title precedence over the general one. For table "SprCivil.DB" and field
// "NAME" the first key is "sprcivil.name", which gives "Имя"; for a table without an entry of its
// own the same field falls through to "name" and gives "Наименование". An empty table name makes a
// key such as ".name", which matches nothing in the list, so the plain title is used.
QString fieldCaption(const QString &tableName, const QString &fieldName)
{
    // Lowered once for both lookups; fieldName itself stays untouched because the fallback must
    // return it in its original case.
    const QString field = fieldName.toLower();
    // "SprCivil.DB" and "SprCivil" are the same table.
    const QString qualified = tableName.section(u'.', 0, 0).toLower() + u'.' + field;
    // A miss has to be ruled out before the iterator is read, as dereferencing cend() is
    // undefined. A hit returns a copy of the title.
    if (auto it = captions().constFind(qualified); it != captions().cend())
        return *it;
    // The second argument is the default for an absent key, so an unlisted "Foo_Bar" comes back as
    // "Foo_Bar" and not as "foo_bar". A fieldName that already carries its table, such as
    // "SprCivil.Name", is also found here: with an empty tableName the key tried above is
    // ".sprcivil.name", while field is "sprcivil.name".
    return captions().value(field, fieldName);
}

} // namespace kestrel::ui
