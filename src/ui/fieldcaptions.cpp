#include "fieldcaptions.h"

#include <QHash>

namespace kestrel::ui {

namespace {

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
        {QStringLiteral("sumskid"), QStringLiteral("Сумма")},
        {QStringLiteral("n_nakladnoi"), QStringLiteral("№ накладной")},
    };
    return c;
}

} // namespace

QString fieldCaption(const QString &tableName, const QString &fieldName)
{
    const QString field = fieldName.toLower();
    // "SprCivil.DB" and "SprCivil" are the same table.
    const QString qualified = tableName.section(u'.', 0, 0).toLower() + u'.' + field;
    if (auto it = captions().constFind(qualified); it != captions().cend())
        return *it;
    return captions().value(field, fieldName);
}

} // namespace kestrel::ui
