/*
 * Fills a fresh store in a temporary directory with the table Klient_, computing the fields from
 * the row number so that tests can predict them. The constructor creates store and table, then
 * appends rows through an ordinary view inside one transaction; the first failure stops it and
 * stays in m_error, which isValid() reads. storedValue() opens a view of its own, so it reads what
 * was posted, not what a test's view holds in edit.
 */
#include "klientfixture.h"

#include "engine/session.h"

using namespace kestrel;
using namespace kestrel::engine;

KlientFixture::KlientFixture(int rows)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return;
    }
    auto conn = Session::instance().createStore(m_dir.path());
    if (!conn) {
        m_error = conn.error();
        return;
    }
    TableDef def;
    def.name = QStringLiteral("Klient_");
    def.fields = {def::autoinc("Kod"), def::str("Name", 40), def::str("Gorod", 20),
                  def::money("Saldo"), def::date("Data"),    def::logical("Vip"),
                  def::flt("Kol"),     def::memo("Prim")};
    def.fields[1].required = true;
    def.primaryKey = {QStringLiteral("Kod")};
    def.indexes = {def::index("Name", {QStringLiteral("Name")}, true)};
    if (Status s = (*conn)->createTable(def); !s) {
        m_error = s.error();
        return;
    }
    auto t = openTable();
    // openTable() has already put its error into m_error.
    if (!t) {
        return;
    }
    Transaction tx(**conn);
    for (int kod = 1; kod <= rows; ++kod) {
        // Each later step runs only while s is good, so s keeps the row's first error.
        Status s = t->append();
        if (s)
            s = t->fieldByName("Name").setValue(
                QStringLiteral("Клиент %1").arg(kod, 4, 10, QChar(u'0')));
        if (s)
            s = t->fieldByName("Gorod").setValue(kod % 2 ? QStringLiteral("Москва")
                                                         : QStringLiteral("Тверь"));
        if (s)
            s = t->fieldByName("Saldo").setValue(kod * 10.5);
        if (s)
            s = t->fieldByName("Data").setValue(dateOf(kod));
        if (s)
            s = t->fieldByName("Vip").setValue(kod % 3 == 0);
        if (s)
            s = t->fieldByName("Kol").setValue(kod / 4.0);
        if (s)
            s = t->fieldByName("Prim").setValue(QStringLiteral("Примечание %1").arg(kod));
        if (s)
            s = t->post();
        if (!s) {
            m_error = s.error();
            return;
        }
    }
    if (Status s = tx.commit(); !s)
        m_error = s.error();
}

std::unique_ptr<Table> KlientFixture::openTable() const
{
    auto t = std::make_unique<Table>();
    t->setDatabaseName(m_dir.path());
    t->setTableName(QStringLiteral("Klient_.DB"));
    if (Status s = t->open(); !s) {
        // A failed open from this const method also turns isValid() false.
        const_cast<KlientFixture *>(this)->m_error = s.error();
        return nullptr;
    }
    return t;
}

QVariant KlientFixture::storedValue(int kod, const QString &field) const
{
    auto t = openTable();
    // A missing row or a failed open gives a text such as "<no row 5>", which shows up in a failed
    // comparison.
    if (!t || !t->locate(QStringLiteral("Kod"), kod))
        return QStringLiteral("<no row %1>").arg(kod);
    return t->fieldByName(field).value();
}
