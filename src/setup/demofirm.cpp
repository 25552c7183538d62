/*
 * Writes the directories of one made-up firm into three databases and hands back the codes of the
 * new rows, by which its documents refer to them. Banks go to the account database first,
 * countries to the buh one next, then sellers, clients, goods categories and settings to vado,
 * with a transaction of its own for each database. Fixed lists supply the names, and a generator
 * with a constant seed picks and varies the rest, so the same data comes out only while the draws
 * keep their number and order. The settings rows store the retail client's code, so that client
 * has to be inserted before them.
 */
#include "demofirm.h"

#include "chunkedtransaction.h"
#include "goodscatalogue.h"
#include "requisites.h"
#include "rowinserter.h"

#include "data/names.h"
#include "data/tables.h"

#include <QDate>
#include <QRandomGenerator>

namespace kestrel::setup {

using namespace Qt::StringLiterals;
using data::Db;

namespace {

// Another value changes the drawn addresses, banks, price levels and contact names in databases
// filled from then on; those already filled keep theirs.
constexpr quint32 kSeed = 20000101;
// Passed to both INN generators, for sellers and clients alike, so all generated INNs share one
// region.
constexpr int kRegion = 63;

struct City
{
    QString name;
    // The first four of six digits; address() draws the last two.
    QString postcode;
    QString phoneCode;
};

// Positions matter: Counterparty::city and the loop over extra buyers index this list. Reordering
// it moves firms to other cities, and fewer than eight entries would leave index 7 out of range.
const QList<City> &cities()
{
    static const QList<City> c{
        {u"г. Самара"_s, u"4430"_s, u"846"_s},     {u"г. Тольятти"_s, u"4450"_s, u"8482"_s},
        {u"г. Сызрань"_s, u"4460"_s, u"8464"_s},   {u"г. Новокуйбышевск"_s, u"4462"_s, u"84635"_s},
        {u"г. Чапаевск"_s, u"4461"_s, u"84639"_s}, {u"г. Жигулевск"_s, u"4453"_s, u"84862"_s},
        {u"г. Отрадный"_s, u"4463"_s, u"84661"_s}, {u"г. Кинель"_s, u"4464"_s, u"84663"_s},
    };
    return c;
}

// The length is the bound of the draw in address(), so adding a street changes which one the same
// seed picks.
const QStringList &streets()
{
    static const QStringList s{
        u"ул. Ленинградская"_s, u"ул. Садовая"_s,         u"ул. Молодогвардейская"_s,
        u"пр. Кирова"_s,        u"ул. Победы"_s,          u"ул. Мира"_s,
        u"Московское шоссе"_s,  u"ул. Гагарина"_s,        u"ул. Советской Армии"_s,
        u"ул. Промышленная"_s,  u"ул. Заводская"_s,       u"ул. Лесная"_s,
        u"ул. Революционная"_s, u"ул. Железнодорожная"_s, u"пр. Ленина"_s,
    };
    return s;
}

// Masculine forms that turn feminine by adding a single "а", which person() relies on. A surname
// ending in "ский" would not fit here.
const QStringList &surnames()
{
    static const QStringList s{
        u"Иванов"_s,  u"Смирнов"_s, u"Кузнецов"_s, u"Попов"_s,    u"Васильев"_s,
        u"Петров"_s,  u"Соколов"_s, u"Михайлов"_s, u"Новиков"_s,  u"Федоров"_s,
        u"Морозов"_s, u"Волков"_s,  u"Алексеев"_s, u"Лебедев"_s,  u"Семенов"_s,
        u"Егоров"_s,  u"Павлов"_s,  u"Козлов"_s,   u"Степанов"_s, u"Николаев"_s,
        u"Орлов"_s,   u"Андреев"_s, u"Макаров"_s,  u"Никитин"_s,  u"Захаров"_s,
    };
    return s;
}

// Eighteen letters, drawn at random in person() but taken by buyer number for the extra
// entrepreneurs, so the length affects both.
const QString kInitials = u"АБВГДЕИКЛМНОПРСТЮЯ"_s;

// A person written as surname and initials, "Петров А.В." or "Петрова А.В.".
QString person(QRandomGenerator &rng)
{
    QString name = surnames()[rng.bounded(int(surnames().size()))];
    // About half of the names get the feminine ending.
    if (rng.bounded(2) == 1)
        name += u'а';
    return QStringLiteral("%1 %2.%3.")
        .arg(name, kInitials[rng.bounded(int(kInitials.size()))],
             kInitials[rng.bounded(int(kInitials.size()))]);
}

// Joins the city's four postcode digits with two drawn ones: "4430" and a draw of 7, padded to
// "07", give "443007". House numbers run from 1 to 150.
QString address(QRandomGenerator &rng, const City &city)
{
    QString a = QStringLiteral("%1%2, %3, %4, д. %5")
                    .arg(city.postcode)
                    .arg(rng.bounded(100), 2, 10, QChar(u'0'))
                    .arg(city.name, streets()[rng.bounded(int(streets().size()))])
                    .arg(1 + rng.bounded(150));
    // One address in three, on average, gets an office from 1 to 400. The second draw happens only
    // then, so addresses use up differing numbers of draws.
    if (rng.bounded(3) == 0)
        a += QStringLiteral(", оф. %1").arg(1 + rng.bounded(400));
    return a;
}

// The same entries fill the bank directory and the requisites copied into sellers and clients,
// which keeps the two in agreement.
struct Bank
{
    QString name;
    // Kept as text, since a number would lose the leading zero.
    QString bik;
    QString inn;
    QString address;
};

// Banks of the sample; a correspondent account ends in the last three digits of its BIK.
const QList<Bank> &banks()
{
    // The sellers take the first two entries by position, while clients draw from the whole list;
    // reordering gives the sellers other banks.
    static const QList<Bank> b{
        {u"ПАО \"Волго-Камский банк\" г. Самара"_s, u"043601701"_s, u"6315000291"_s,
         u"443010, г. Самара, ул. Фрунзе, д. 96"_s},
        {u"АО \"Приволжский коммерческий банк\" г. Самара"_s, u"043601722"_s, u"6316000337"_s,
         u"443099, г. Самара, ул. Куйбышева, д. 32"_s},
        {u"ООО КБ \"Средневолжский\" г. Тольятти"_s, u"043678845"_s, u"6320001428"_s,
         u"445020, г. Тольятти, ул. Мира, д. 41"_s},
        {u"АО \"Первый расчетный банк\" г. Москва"_s, u"044525977"_s, u"7705000567"_s,
         u"109004, г. Москва, ул. Таганская, д. 17"_s},
    };
    return b;
}

// Builds 20 digits from 8 fixed ones, nine zeros and the BIK's tail: BIK 043601701 gives
// 30101810000000000701.
QString correspondentAccount(const Bank &bank)
{
    return u"30101810"_s + u"000000000"_s + bank.bik.right(3);
}

// The counterparties of the sample: kind of firm, name, city, e-mail name, supplier or buyer.
struct Counterparty
{
    // Has to equal a `Name_Smoll` of `S_Tip`, where its code is looked up. "ИП" also switches the
    // client to the rules for entrepreneurs.
    QString kind;
    // For "ИП" this must be three words parted by single spaces, because the initials are cut out
    // by word position. Firms carry their quotation marks inside the name.
    QString name;
    // Position in cities(), from 0: 7 is "г. Кинель".
    int city;
    // The part before "@"; a firm's web address is built from it too.
    QString mail;
    bool supplier;
};

// Rows are inserted in this order, so it is also the order of the codes in `FirmCodes::customers`
// and `suppliers`; the extra buyers are appended after these.
const QList<Counterparty> &counterparties()
{
    static const QList<Counterparty> c{
        {u"ООО"_s, u"\"Продторг\""_s, 0, u"prodtorg63"_s, false},
        {u"ООО"_s, u"\"Хозяюшка\""_s, 1, u"hozyaushka"_s, false},
        {u"ИП"_s, u"Кузнецова Елена Петровна"_s, 0, u"kuznetsova.ep"_s, false},
        {u"ООО"_s, u"\"Сельмаг\""_s, 7, u"selmag-kinel"_s, false},
        {u"АО"_s, u"\"Жигулевская торговая сеть\""_s, 5, u"zhts"_s, false},
        {u"ООО"_s, u"\"Кафе Волна\""_s, 1, u"cafe-volna"_s, false},
        {u"ИП"_s, u"Морозов Дмитрий Сергеевич"_s, 2, u"morozov.ds"_s, false},
        {u"ООО"_s, u"\"Гастроном на Садовой\""_s, 0, u"gastronom-sadovaya"_s, false},
        {u"ЗАО"_s, u"\"Стройдом\""_s, 3, u"stroydom"_s, false},
        {u"ООО"_s, u"\"Школьный мир\""_s, 0, u"shkolny-mir"_s, false},
        {u"ИП"_s, u"Лебедева Ольга Николаевна"_s, 4, u"lebedeva.on"_s, false},
        {u"ООО"_s, u"\"Ресторан Старый город\""_s, 0, u"stary-gorod"_s, false},
        {u"ОАО"_s, u"\"Санаторий Волжский утес\""_s, 5, u"volzhsky-utes"_s, false},
        {u"ООО"_s, u"\"Минимаркет Березка\""_s, 6, u"berezka-otr"_s, false},
        {u"ПАО"_s, u"\"Тольяттинский комбинат питания\""_s, 1, u"tkp"_s, false},
        {u"ООО"_s, u"\"Клининг-Сервис\""_s, 0, u"cleaning63"_s, false},
        {u"ИП"_s, u"Федоров Алексей Игоревич"_s, 1, u"fedorov.ai"_s, false},
        {u"ООО"_s, u"\"Автосервис Колесо\""_s, 2, u"koleso-szr"_s, false},
        {u"ООО"_s, u"\"Офис-Плюс\""_s, 0, u"office-plus"_s, false},
        {u"ЗАО"_s, u"\"Горизонт\""_s, 3, u"gorizont-nk"_s, false},
        {u"ООО"_s, u"\"Аптека Здоровье\""_s, 4, u"zdorovie-chap"_s, false},
        {u"ООО"_s, u"\"Поволжская бакалея\""_s, 0, u"pov-bakaleya"_s, true},
        {u"АО"_s, u"\"Кондитерская фабрика Сладкий край\""_s, 0, u"sladkiy-kray"_s, true},
        {u"ООО"_s, u"\"Напитки Поволжья\""_s, 1, u"napitki-pov"_s, true},
        {u"ООО"_s, u"\"Молочный двор\""_s, 7, u"moldvor"_s, true},
        {u"ООО"_s, u"\"ХимТорг\""_s, 0, u"himtorg63"_s, true},
        {u"ООО"_s, u"\"Посуда-Опт\""_s, 2, u"posuda-opt"_s, true},
        {u"ООО"_s, u"\"Электромир\""_s, 1, u"electromir"_s, true},
        {u"ЗАО"_s, u"\"Инструмент-Снаб\""_s, 3, u"instrument-snab"_s, true},
    };
    return c;
}

// Names for the made-up buyers of the large database.
const QStringList &buyerWords()
{
    static const QStringList w{
        u"Альфа"_s,    u"Вега"_s,    u"Гарант"_s,     u"Десна"_s, u"Зенит"_s,  u"Импульс"_s,
        u"Кристалл"_s, u"Лидер"_s,   u"Магистраль"_s, u"Нива"_s,  u"Олимп"_s,  u"Парус"_s,
        u"Рассвет"_s,  u"Сигма"_s,   u"Тандем"_s,     u"Факел"_s, u"Центр"_s,  u"Эверест"_s,
        u"Юпитер"_s,   u"Ярмарка"_s, u"Меридиан"_s,   u"Орион"_s, u"Спектр"_s, u"Феникс"_s,
    };
    return w;
}

// With 24 buyer words these 8 endings make 192 different names before a number has to be added.
const QStringList &buyerTrades()
{
    static const QStringList t{u"Торг"_s,  u"Маркет"_s, u"Снаб"_s,  u"Опт"_s,
                               u"Трейд"_s, u"Сервис"_s, u"Строй"_s, u"Продукт"_s};
    return t;
}

// Maps the short name of a kind of firm to its code. Of two rows with the same name the one read
// later wins, because insert() replaces the value.
Result<QHash<QString, int>> kindCodes(engine::Connection &vado)
{
    auto rows = vado.select(QStringLiteral("SELECT Kod, Name_Smoll FROM S_Tip"));
    if (!rows)
        return Result<QHash<QString, int>>::failure(rows.error());
    QHash<QString, int> codes;
    for (const auto &r : *rows)
        codes.insert(r.value(1).toString(), r.value(0).toInt());
    return codes;
}

} // namespace

// An early return leaves the open transaction to its destructor, which rolls back what is not
// committed. Parts finished before stay: an error among the clients leaves the banks and countries
// in place. With `extraCustomers` of 0 or less no buyers are made up.
Result<FirmCodes> DemoFirm::fill(engine::Connection &vado, engine::Connection &buh,
                                 engine::Connection &account, int extraCustomers)
{
    using R = Result<FirmCodes>;
    // One draw more or less from this generator shifts the ones that follow it, so a change in the
    // middle of the fill alters the later rows as well.
    QRandomGenerator rng(kSeed);
    Requisites req(rng);
    FirmCodes codes;

    // Read before the first write, so a failure here leaves all three databases untouched. `S_Tip`
    // has to be filled already, or the clients get kind 0.
    auto kinds = kindCodes(vado);
    if (!kinds)
        return R::failure(kinds.error());

    // Banks of the sellers and clients (the cash-book directory).
    {
        // The block ends this transaction's life before the next database is begun. No rowDone()
        // is called, so the banks are committed together by finish().
        ChunkedTransaction tx(account, 1000);
        if (!tx.status())
            return R::failure(tx.status().error());
        RowInserter bank(account, *data::findTable(Db::Account, u"Bank"_s));
        for (const Bank &b : banks()) {
            bank.set(names::field::Bank::BANK, b.name);
            bank.set(names::field::Bank::BIK, b.bik);
            bank.set(names::field::Bank::KS, correspondentAccount(b));
            bank.set(names::field::Bank::INN_BANK, b.inn);
            bank.set(names::field::Bank::ADRES, b.address);
            if (auto r = bank.insert(); !r)
                return R::failure(r.error());
        }
        if (Status s = tx.finish(); !s)
            return R::failure(s.error());
    }

    {
        ChunkedTransaction tx(buh, 1000);
        if (!tx.status())
            return R::failure(tx.status().error());
        RowInserter country(buh, *data::findTable(Db::BuhBRD, u"S_Countr"_s));
        for (const QString &name : GoodsCatalogue::countries()) {
            country.set(names::field::S_Countr::Name, name);
            auto r = country.insert();
            if (!r)
                return R::failure(r.error());
            // Codes are kept in catalogue order. GoodsItem::country counts from 1, so country 1 is
            // element 0 here.
            codes.countries.append(int(*r));
        }
        if (Status s = tx.finish(); !s)
            return R::failure(s.error());
    }

    // Covers everything written to vado below, but only clients are counted by rowDone(). With
    // more than 20000 of them the earlier chunks are already committed when a later row fails.
    ChunkedTransaction tx(vado, 20000);
    if (!tx.status())
        return R::failure(tx.status().error());

    // The firm's own legal entities: the trading company and the owner's retail shop.
    struct Seller
    {
        QString name;
        bool entrepreneur;
        QString boss;
        QString bux;
        QString mail;
        QString price;
    };
    const QList<Seller> sellers{
        {u"ООО \"Волжская торговая компания\""_s, false, u"Соколов А.В."_s, u"Гришина Н.П."_s,
         u"office@vtk63.ru"_s,
         u"Оплата счета означает согласие с условиями поставки товара. Товар отпускается по "
         u"факту прихода денег на расчетный счет поставщика, самовывозом, при наличии "
         u"доверенности и паспорта."_s},
        {u"ИП Соколов Андрей Викторович"_s, true, u"Соколов А.В."_s, u"Соколов А.В."_s,
         u"shop@vtk63.ru"_s, u"Счет действителен в течение трех банковских дней."_s},
    };
    RowInserter rekviz(vado, *data::findTable(Db::Vado, u"REKVIZ"_s));
    for (int i = 0; i < sellers.size(); ++i) {
        const Seller &s = sellers[i];
        // Taken by position and not drawn: the first seller gets bank 0, the second bank 1. A
        // further seller needs a bank at its own position.
        const Bank &bank = banks()[i];
        // Held in a variable because the KPP further down is derived from the same INN.
        const QString inn = s.entrepreneur ? req.personInn(kRegion) : req.organisationInn(kRegion);
        rekviz.set(names::field::REKVIZ::NAME, s.name);
        rekviz.set(names::field::REKVIZ::ADRES,
                   i == 0 ? u"443080, г. Самара, ул. Революционная, д. 70, оф. 305"_s
                          : u"443080, г. Самара, ул. Революционная, д. 70"_s);
        rekviz.set(names::field::REKVIZ::FHONE, req.phone(u"846"_s));
        // Seven digits with a dash after the third: 1234567 becomes 123-4567.
        rekviz.set(names::field::REKVIZ::FAKS, req.digits(7).insert(3, u'-'));
        rekviz.set(names::field::REKVIZ::RS, req.settlementAccount(s.entrepreneur));
        rekviz.set(names::field::REKVIZ::BANK, bank.name);
        rekviz.set(names::field::REKVIZ::BIK, bank.bik);
        rekviz.set(names::field::REKVIZ::KS, correspondentAccount(bank));
        rekviz.set(names::field::REKVIZ::INN, inn);
        rekviz.set(names::field::REKVIZ::INN_BANK, bank.inn);
        rekviz.set(names::field::REKVIZ::OKONX, u"71100"_s);
        rekviz.set(names::field::REKVIZ::OKPO, req.digits(8));
        rekviz.set(names::field::REKVIZ::BOSS, s.boss);
        rekviz.set(names::field::REKVIZ::BUX, s.bux);
        rekviz.set(names::field::REKVIZ::PRICE, s.price);
        // An entrepreneur has no KPP, so the field gets an empty string.
        rekviz.set(names::field::REKVIZ::KPP, s.entrepreneur ? QString() : Requisites::kpp(inn));
        rekviz.set(names::field::REKVIZ::Email, s.mail);
        auto r = rekviz.insert();
        if (!r)
            return R::failure(r.error());
        // The trading company comes first in the list, which keeps the promise of
        // `FirmCodes::sellers` that the main firm leads.
        codes.sellers.append(int(*r));
    }

    RowInserter klient(vado, *data::findTable(Db::Vado, u"Klient_"_s));
    // Cash sales over the counter go to one counterparty without requisites.
    klient.set(names::field::Klient_::NAME, u"Розничный покупатель"_s);
    klient.set(names::field::Klient_::ADRES, u"-"_s);
    klient.set(names::field::Klient_::NCena, 1);
    klient.set(names::field::Klient_::PRICE, u"Продажа за наличный расчет частным лицам"_s);
    // The code is kept apart from `customers`, so a pick from that list cannot hit the
    // counter-sales client.
    if (auto r = klient.insert(); r)
        codes.retailClient = int(*r);
    else
        return R::failure(r.error());

    // Inserts one client with full requisites and files its code under suppliers or customers. It
    // works on the generator, inserter, codes and transaction of the enclosing method by
    // reference, so each call moves the random sequence on and must stay in its place.
    auto addClient = [&](const QString &kind, const QString &name, const City &city,
                         const QString &mail, bool supplier) -> Status {
        const bool entrepreneur = kind == u"ИП"_s;
        const QString inn = entrepreneur ? req.personInn(kRegion) : req.organisationInn(kRegion);
        // A single entry serves the name, BIK, both accounts' bank data and the bank's INN, so the
        // fields of one client describe the same bank.
        const Bank &bank = banks()[rng.bounded(int(banks().size()))];
        klient.set(names::field::Klient_::NAME, name);
        klient.set(names::field::Klient_::ADRES, address(rng, city));
        klient.set(names::field::Klient_::FHONE, req.phone(city.phoneCode));
        klient.set(names::field::Klient_::RS, req.settlementAccount(entrepreneur));
        klient.set(names::field::Klient_::BANK, bank.name);
        klient.set(names::field::Klient_::BIK, bank.bik);
        klient.set(names::field::Klient_::KS, correspondentAccount(bank));
        klient.set(names::field::Klient_::INN, inn);
        klient.set(names::field::Klient_::INN_BANK, bank.inn);
        klient.set(names::field::Klient_::OKONX, supplier ? u"18100"_s : u"71100"_s);
        klient.set(names::field::Klient_::OKPO, req.digits(8));
        // An entrepreneur is his own boss, with the name shortened by word position: "Фамилия Имя
        // Отчество" becomes "Фамилия И.О.". left(1) also copes with words that are initials
        // already, so "Г." gives "Г". For a firm a person is drawn.
        const QString boss = entrepreneur ? name.section(u' ', 0, 0) + u' ' +
                                                name.section(u' ', 1, 1).left(1) + u'.' +
                                                name.section(u' ', 2, 2).left(1) + u'.'
                                          : person(rng);
        klient.set(names::field::Klient_::BOSS, boss);
        // An entrepreneur repeats the boss and draws nothing; a firm draws a second person.
        klient.set(names::field::Klient_::BUX, entrepreneur ? boss : person(rng));
        // Only buyers draw here. Turning a buyer into a supplier therefore changes the data of the
        // clients after it too.
        klient.set(names::field::Klient_::PRICE,
                   supplier ? u"Поставщик, оплата по факту поставки"_s
                            : (rng.bounded(2) ? u"Постоянный покупатель, отсрочка платежа 14 дней"_s
                                              : u"Оплата по счету"_s));
        // A kind missing from `S_Tip` is no error: value() then gives 0.
        klient.set(names::field::Klient_::Tip, kinds->value(kind));
        klient.set(names::field::Klient_::KPP, entrepreneur ? QString() : Requisites::kpp(inn));
        // Buyers get a price level from 1 to 3; suppliers stay at 1 without a draw.
        klient.set(names::field::Klient_::NCena, supplier ? 1 : 1 + rng.bounded(3));
        klient.set(names::field::Klient_::EMail, QString(mail + u"@mail.ru"_s));
        // Both branches have to be of one type, hence the explicit QString around the joined text.
        klient.set(names::field::Klient_::Www,
                   entrepreneur ? QString() : QString(u"www."_s + mail + u".ru"_s));
        auto r = klient.insert();
        if (!r)
            return Status::failure(r.error());
        (supplier ? codes.suppliers : codes.customers).append(int(*r));
        // Called after the insert has succeeded, so a failed row is not counted; a commit that
        // fails here reaches the caller as the status.
        return tx.rowDone();
    };
    for (const Counterparty &c : counterparties()) {
        if (Status s = addClient(c.kind, c.name, cities()[c.city], c.mail, c.supplier); !s)
            return R::failure(s.error());
    }
    // Repeats set the shares: of every six extra buyers three are "ООО", and "ИП", "АО" and "ЗАО"
    // get one each.
    static const QStringList kinds2{u"ООО"_s, u"ООО"_s, u"ООО"_s, u"ИП"_s, u"АО"_s, u"ЗАО"_s};
    for (int i = 0; i < extraCustomers; ++i) {
        const QString kind = kinds2[i % kinds2.size()];
        QString name;
        if (kind == u"ИП"_s) {
            const QString s = surnames()[rng.bounded(int(surnames().size()))];
            // The initials follow the number, not the generator: for i = 9 they are letters 9 and
            // 1, "М" and "Б". The space between them matters, as addClient takes the second and
            // third words apart.
            name =
                QStringLiteral("%1 %2. %3.")
                    .arg(s, kInitials[i % kInitials.size()], kInitials[(i / 7) % kInitials.size()]);
        } else {
            // The word changes with each number and the ending after every 24: i = 0 gives word 0
            // with ending 0, i = 24 word 0 with ending 1.
            name = QStringLiteral("\"%1-%2\"")
                       .arg(buyerWords()[i % buyerWords().size()],
                            buyerTrades()[(i / buyerWords().size()) % buyerTrades().size()]);
            // After 192 combinations the names would repeat, so a round number goes in before the
            // closing quotation mark: i = 192 repeats the name of i = 0 with " 2" added.
            if (const int n = i / int(buyerWords().size() * buyerTrades().size()); n > 0)
                name.insert(name.size() - 1, QStringLiteral(" %1").arg(n + 1));
        }
        // The running number, from 1, keeps the mail names of the extra buyers distinct.
        const QString mail = QStringLiteral("client%1").arg(i + 1);
        if (Status s = addClient(kind, name, cities()[i % cities().size()], mail, false); !s)
            return R::failure(s.error());
    }

    RowInserter karteg(vado, *data::findTable(Db::Vado, u"Karteg"_s));
    for (const QString &name : GoodsCatalogue::categories()) {
        karteg.set(names::field::Karteg::NAME, name);
        auto r = karteg.insert();
        if (!r)
            return R::failure(r.error());
        // The position here equals GoodsItem::category, which counts from 0, so the catalogue
        // order must be kept.
        codes.categories.append(int(*r));
    }

    // One numbering row per seller; new invoices go to the retail client unless chosen.
    RowInserter system(vado, *data::findTable(Db::Vado, u"system"_s));
    for (int seller : std::as_const(codes.sellers)) {
        system.set(names::field::system::KOdProdavca, seller);
        system.set(names::field::system::Sum_Kontrol, 100000.0);
        // Holds a client code in spite of the field's name; it is the reason the retail client is
        // inserted earlier.
        system.set(names::field::system::Sum_User, codes.retailClient);
        if (auto r = system.insert(); !r)
            return R::failure(r.error());
    }

    // The codes are returned only once the last chunk is committed, so the caller never gets codes
    // of rows that were rolled back.
    if (Status s = tx.finish(); !s)
        return R::failure(s.error());
    return codes;
}

} // namespace kestrel::setup
