// Filters of the searchable views. Each is said in SQL with bound values, so the store does the
// work and a search text is only ever matched literally: upper-cased containment as the store
// says it (`Connection::contains`, through the search index where the table has one), never a
// LIKE of ours, whose "%" and "_" would be wildcards.
#include "viewfilters.h"

#include "datamodule.h"

#include "data/names.h"
#include "engine/connection.h"
#include "engine/datasource.h"
#include "engine/query.h"
#include "engine/table.h"
#include "engine/value.h"

#include <QDate>

namespace kestrel::data {

using engine::FieldType;
using engine::Table;

namespace {

// Every text contains the empty text, an empty field too: an empty search shows every row.
engine::Connection::Condition contains(const Table &t, const char *column, const QString &text)
{
    // The result pairs a condition text with its bound values; a caller must pass on both, in the
    // same order, or marks and values no longer match.
    return t.connection()->contains(t.storedName(), QLatin1String(column), text);
}

QVariant storedDate(const QDate &d)
{
    // Dates are bound in the engine's stored form, so a plain equality test can compare them with
    // a date column.
    return engine::toStored(d, FieldType::Date);
}

const QString kBadSearch = QStringLiteral("Неправильное значение параметра поиска!");

} // namespace

void ViewFilters::install()
{
    // The cards to choose from never show an empty card.
    if (Table *t = m_dm.table(names::view::KartaOborot)) {
        // Without COALESCE a null in one remainder would make the whole sum null, and null <> 0 is
        // not true: a card holding 5 and null would vanish. With it the sum is 5 and the card
        // stays.
        t->setSqlFilter(QStringLiteral("(COALESCE(\"Ostatok_Kol_SkladN1\", 0) + "
                                       "COALESCE(\"Ostatok_Kol_SkladN2\", 0)) <> 0"),
                        {});
        (void)t->setFiltered(true); // not open yet: this only sets the flag for the open
    }
    // The invoice lines of a production order follow its current component.
    if (engine::DataSource *ds = m_dm.sourceOf(names::view::Molekula)) {
        // Every call of this method adds another connection, so it should run once per data
        // module. The handler uses this object, which must therefore live as long as the
        // connection does.
        QObject::connect(ds, &engine::DataSource::rowChanged, &m_dm, [this] {
            Table *rashod = m_dm.table(names::view::Rashod);
            if (!rashod || !rashod->isFiltered())
                return;
            if (Status s = apply(names::view::Rashod); !s)
                m_dm.tell(s.error());
        });
    }
}

// Turns the current filter state into the SQL filter of one view, so the state has to be set
// before the call. Most branches also switch the filter on or off; Rashod, Poruch and OstatDay set
// only the condition and leave that switch to the caller.
Status ViewFilters::apply(const QString &view)
{
    Table *t = m_dm.table(view);
    if (!t)
        return Status::failure(QStringLiteral("Нет таблицы ") + view);
    const FilterState &f = m_state;
    // The date is bound when the filter is applied; a view left open past midnight keeps the old
    // day until the next call.
    const QDate today = QDate::currentDate();

    if (view == names::view::Naklad) {
        // Conditions and values grow in step, because the marks are matched by position. With
        // legalOnly and operatorOnly set, the text is "Legal" = ? AND "Operator" = ?, and the
        // values are true and then the user's code.
        QStringList parts;
        QVariantList params;
        if (f.legalOnly) {
            parts << QStringLiteral("\"Legal\" = ?");
            params << engine::toStored(true, FieldType::Logical);
        }
        if (f.todayOnly) {
            parts << QStringLiteral("\"Data\" = ?");
            params << storedDate(today);
        }
        // The operator filter narrows only one of the other two.
        if (f.operatorOnly && !parts.isEmpty()) {
            parts << QStringLiteral("\"Operator\" = ?");
            params << m_dm.workSession().userKod();
        }
        t->setSqlFilter(parts.join(QStringLiteral(" AND ")), params);
        return t->setFiltered(f.nakladFilterOn);
    }
    if (view == names::view::KartaOborot) {
        // The new text takes the place of the one set at installation, so the empty-card condition
        // is repeated here. It has no marks, which lets the name term's values come first.
        QString sql = QStringLiteral("(COALESCE(\"Ostatok_Kol_SkladN1\", 0) + "
                                     "COALESCE(\"Ostatok_Kol_SkladN2\", 0)) <> 0");
        QVariantList params;
        if (f.nameFilterOn) {
            const auto term = contains(*t, "NAME", f.nameText);
            sql += QStringLiteral(" AND ") + term.sql;
            params += term.params;
        }
        t->setSqlFilter(sql, params);
        return t->setFiltered(true);
    }
    if (view == names::view::Klient_) {
        if (!f.clientSearchOn) {
            t->setSqlFilter(QString(), {});
            return t->setFiltered(false);
        }
        engine::Connection::Condition term;
        const QString text = f.clientSearchText;
        // The column is chosen by the exact label text, so a changed caption has to be changed
        // here too, or the search ends in the error branch.
        if (f.clientSearchLabel == QStringLiteral(">>Имя==>")) {
            term = contains(*t, "NAME", text);
        } else if (f.clientSearchLabel == QStringLiteral(">>ИНН==>")) {
            term = contains(*t, "INN", text);
        } else if (f.clientSearchLabel == QStringLiteral(">>Код==>")) {
            // A code is digits; anything else cannot be part of one.
            const QString digits = text.trimmed();
            for (const QChar c : digits) {
                // QChar::isDigit also accepts digits of other scripts, hence the extra limit to
                // ASCII.
                if (!c.isDigit() || c.unicode() > 127) {
                    m_dm.tell(kBadSearch);
                    return Status::failure(kBadSearch);
                }
            }
            // The code is matched as text at any position: "12" finds 12, 112 and 1205.
            t->setSqlFilter(QStringLiteral("instr(CAST(\"Kod\" AS TEXT), ?) > 0"), {digits});
            return t->setFiltered(true);
        } else {
            // An unknown label leaves before the filter is touched, so the view keeps its previous
            // one.
            m_dm.tell(kBadSearch);
            return Status::failure(kBadSearch);
        }
        t->setSqlFilter(term.sql, term.params);
        return t->setFiltered(true);
    }
    const struct
    {
        const char *view;
        const char *column;
        bool FilterState::*on;
        QString FilterState::*text;
        bool blankFindsNothing; ///< an empty text, contained in no name, shows no row
    } searches[] = {
        {"Tovar", "Name", &FilterState::goodsSearchOn, &FilterState::goodsSearchText, true},
        {"Produkt", "NAME", &FilterState::productSearchOn, &FilterState::productSearchText, false},
        {"ZDetail", "Name", &FilterState::requestSearchOn, &FilterState::requestSearchText, false},
    };
    for (const auto &s : searches) {
        if (view != QLatin1String(s.view))
            continue;
        if (!(f.*(s.on))) {
            t->setSqlFilter(QString(), {});
            return t->setFiltered(false);
        }
        // Checked before the general case, since an empty text would otherwise match every row.
        if (s.blankFindsNothing && (f.*(s.text)).isEmpty()) {
            t->setSqlFilter(QStringLiteral("1 = 0"), {});
            return t->setFiltered(true);
        }
        const auto term = contains(*t, s.column, f.*(s.text));
        t->setSqlFilter(term.sql, term.params);
        return t->setFiltered(true);
    }
    if (view == names::view::Gurnal) {
        // The journal has no on/off flag of its own: blank text, spaces included, switches the
        // filter off.
        const QString text = f.journalSearchText.trimmed();
        if (text.isEmpty()) {
            t->setSqlFilter(QString(), {});
            return t->setFiltered(false);
        }
        const auto term = contains(*t, "InfoOld", text);
        t->setSqlFilter(term.sql, term.params);
        return t->setFiltered(true);
    }
    if (view == names::view::Rashod) {
        if (f.notesButtonTag == 0 && f.addGoodsButtonTag == 0) {
            Table *molekula = m_dm.table(names::view::Molekula);
            // With no current component the bound value is null, and equality with null is never
            // true, so no invoice line is shown.
            const QVariant component =
                molekula && molekula->isActive() && !molekula->isEmpty()
                    ? molekula->fieldByName(names::field::Molekula::KodTovara).value()
                    : QVariant();
            t->setSqlFilter(QStringLiteral("\"Kod_Tovar1\" = ?"), {component});
        } else {
            t->setSqlFilter(QString(), {});
        }
        return {};
    }
    if (view == names::view::Poruch) {
        t->setSqlFilter(QStringLiteral("\"Data\" = ?"), {storedDate(today)});
        return {};
    }
    if (view == names::view::OstatDay) {
        t->setSqlFilter(QStringLiteral("\"Date\" = ?"), {storedDate(today)});
        return {};
    }
    return Status::failure(QStringLiteral("У таблицы %1 нет фильтра").arg(view));
}

Result<QList<QVariantMap>> ViewFilters::praisRows()
{
    const QueryDef *def = findQuery(QStringLiteral("Prais"));
    if (!def)
        return Result<QList<QVariantMap>>::failure(QStringLiteral("Нет запроса Prais"));
    // A copy is edited, so the shared query definition stays as it was.
    QString sql = def->sql;
    const bool byName = m_state.nameFilterOn && m_state.remaindersPerGoods;
    Table *cards = m_dm.table(names::view::KartaOborot);
    if (byName && !cards)
        return Result<QList<QVariantMap>>::failure(QStringLiteral("Нет таблицы KartaOborot"));
    if (byName) {
        // The query names its values; the condition's one mark becomes the name's.
        QString term =
            cards->connection()
                ->contains(QStringLiteral("Karta"), QStringLiteral("NAME"), m_state.nameText)
                .sql;
        // The condition's own values are dropped; the search text is bound by name below.
        term.replace(u'?', QStringLiteral(":NameText"));
        // Relies on the query having a WHERE clause before its GROUP BY, as the added text starts
        // with AND. The condition thus limits the rows before they are grouped.
        sql.replace(QStringLiteral(" GROUP BY"), QStringLiteral(" AND NAME IS NOT NULL AND ") +
                                                     term + QStringLiteral(" GROUP BY"));
    }
    engine::Query q(dbName(def->db));
    q.setSql(sql);
    if (byName)
        q.setParam(QStringLiteral("NameText"), m_state.nameText);
    if (Status s = q.open(); !s)
        return Result<QList<QVariantMap>>::failure(s.error());
    QList<QVariantMap> rows;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row.insert(q.fieldName(i), q.value(i));
        // KolPak is the quantity in packs: Kol 30 with Orig_pak 12 gives 2.5. With a pack size of
        // zero the key is not added, so readers must allow for its absence.
        const double pak = q.asFloat(QStringLiteral("Orig_pak"));
        if (pak != 0)
            row.insert(QStringLiteral("KolPak"), q.asFloat(QStringLiteral("Kol")) / pak);
        rows.append(row);
    }
    return rows;
}

} // namespace kestrel::data
