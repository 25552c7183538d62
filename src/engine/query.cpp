/*
 * Turns query text with file-style table names and named parameters into SQL the store accepts,
 * runs it and keeps the rows in memory behind a cursor. The text is scanned again at each use:
 * once when it is set, to list the parameter names, then on every run, to find the databases to
 * attach and to build the statement with its bound values. A run needs the text and the parameter
 * values in place first. Opening fills rows, columns and types together, and the reading methods
 * work from that copy until it is closed.
 */
#include "query.h"

#include "filterexpression.h"
#include "session.h"
#include "value.h"

namespace kestrel::engine {

namespace {

// The rewritten statement and what must accompany it. Both lists follow the text from left to
// right and keep repeats, so paramOrder has exactly one entry for each "?" written to sql.
struct Translation
{
    QString sql;
    QStringList paramOrder; ///< parameter name for each "?"
    QStringList databases;  ///< other databases named in the text
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Strips a table file extension: "Klient_.DB" -> "Klient_".
QString tableOf(const QString &file)
{
    static const QStringList exts = {QStringLiteral(".db"), QStringLiteral(".dbf")};
    for (const QString &e : exts) {
        if (file.endsWith(e, Qt::CaseInsensitive))
            return file.left(file.size() - e.size());
    }
    return file;
}

// A single left-to-right scan in which each branch copies or rewrites one token and moves i past
// it. Literals come first, so a colon or a ".DB" inside quotes is not taken for a parameter or a
// table. An unclosed quote of either kind fails the whole translation.
Result<Translation> translate(const QString &text)
{
    Translation t;
    const int n = text.size();
    int i = 0;
    auto readWord = [&](int from) {
        int j = from;
        while (j < n && isWordChar(text[j]))
            ++j;
        return j;
    };
    // Unlike readWord this also accepts dots, so the extension in :Vado:Klient_.DB is read as part
    // of the table name and tableOf can strip it.
    auto readTable = [&](int from) {
        int j = from;
        while (j < n && (isWordChar(text[j]) || text[j] == u'.'))
            ++j;
        return j;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'') {
            int j = i + 1;
            while (j < n) {
                if (text[j] == u'\'') {
                    // A doubled quote is an escaped one and does not end the literal: in 'it''s'
                    // the scan jumps over the pair and stops at the last quote. The literal is
                    // then copied unchanged, pairs included.
                    if (j + 1 < n && text[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= n)
                return Result<Translation>::failure(
                    QStringLiteral("Не закрыта кавычка в тексте запроса"));
            t.sql += text.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == u'"') {
            const int j = text.indexOf(u'"', i + 1);
            if (j < 0)
                return Result<Translation>::failure(
                    QStringLiteral("Не закрыта кавычка в тексте запроса"));
            QString inner = text.mid(i + 1, j - i - 1);
            if (inner.startsWith(u':')) {
                const int k = inner.indexOf(u':', 1);
                // The alias needs at least one character and a closing colon. ":Vado:Klient_.DB"
                // gives k = 5, alias Vado and table Klient_; without a second colon k is -1, and
                // the text is quoted as one plain name.
                if (k > 1) {
                    const QString db = inner.mid(1, k - 1);
                    t.databases.append(db);
                    t.sql +=
                        quoteIdentifier(db) + u'.' + quoteIdentifier(tableOf(inner.mid(k + 1)));
                    i = j + 1;
                    continue;
                }
            }
            t.sql += quoteIdentifier(tableOf(inner));
            i = j + 1;
            continue;
        }
        // A colon starts a name when a letter or underscore follows; other colons are copied as
        // they are. A second colon right after the name makes it a database alias, otherwise it is
        // a parameter.
        if (c == u':' && i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == u'_')) {
            const int j = readWord(i + 1);
            const QString name = text.mid(i + 1, j - i - 1);
            if (j < n && text[j] == u':') {
                const int k = readTable(j + 1);
                t.databases.append(name);
                t.sql += quoteIdentifier(name) + u'.' +
                         quoteIdentifier(tableOf(text.mid(j + 1, k - j - 1)));
                i = k;
                continue;
            }
            t.paramOrder.append(name);
            t.sql += u'?';
            i = j;
            continue;
        }
        // The whole word is consumed at once, so the extension test runs at its end. In Klient_.DB
        // the word ends at j = 7 and the scan resumes at 10, dropping ".DB". In a.dbname the
        // character after "db" belongs to a longer word, so the dot and the column name stay.
        if (isWordChar(c) && (i == 0 || !isWordChar(text[i - 1]))) {
            const int j = readWord(i);
            // "Klient_.DB" names a table by its file.
            if (j + 3 <= n && text[j] == u'.' &&
                text.mid(j + 1, 2).compare(u"DB", Qt::CaseInsensitive) == 0 &&
                (j + 3 == n || !isWordChar(text[j + 3]) ||
                 (text.mid(j + 1, 3).compare(u"DBF", Qt::CaseInsensitive) == 0 &&
                  (j + 4 == n || !isWordChar(text[j + 4]))))) {
                const bool dbf =
                    j + 4 <= n && text.mid(j + 1, 3).compare(u"DBF", Qt::CaseInsensitive) == 0;
                t.sql += text.mid(i, j - i);
                i = j + (dbf ? 4 : 3);
                continue;
            }
            t.sql += text.mid(i, j - i);
            i = j;
            continue;
        }
        t.sql += c;
        ++i;
    }
    return t;
}

// Converts a value to its stored form when it is set, so that binding later needs no type. Null
// becomes an empty QVariant whatever the type, and a string skips toStored.
QVariant storedParam(const QVariant &v, Query::ParamType type)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (type) {
    case Query::ParamType::Date:
        return toStored(v, FieldType::Date);
    case Query::ParamType::DateTime:
        return toStored(v, FieldType::DateTime);
    case Query::ParamType::Time:
        return toStored(v, FieldType::Time);
    case Query::ParamType::Integer:
        return toStored(v, FieldType::Integer);
    case Query::ParamType::Float:
        return toStored(v, FieldType::Float);
    case Query::ParamType::Boolean:
        return toStored(v, FieldType::Logical);
    case Query::ParamType::String:
        return v.toString();
    }
    return v;
}

} // namespace

void Query::setSql(const QString &sql)
{
    // Rows of the previous statement must not be read under the new text. Values in m_params stay,
    // so a parameter may be set before the text or reused by the next one.
    close();
    m_sql = sql;
    m_paramNames.clear();
    // A text that can't be translated leaves the name list empty here; the error itself comes back
    // from open, exec or translated.
    if (auto t = translate(sql)) {
        for (const QString &p : t->paramOrder) {
            if (!m_paramNames.contains(p, Qt::CaseInsensitive))
                m_paramNames.append(p);
        }
    }
}

void Query::setParam(const QString &name, const QVariant &value, ParamType type)
{
    // The upper-cased key lets :Kod and :KOD share one value, matching the lookup in translated.
    // Setting it again replaces the value.
    m_params.insert(name.toUpper(), storedParam(value, type));
}

Result<QString> Query::translated(QVariantList *params) const
{
    auto t = translate(m_sql);
    if (!t)
        return Result<QString>::failure(t.error());
    if (params) {
        params->clear();
        // Values are added per occurrence, not per name: "a = :D or b = :d" becomes "a = ? or b =
        // ?" and binds the same value twice. Without a params list, missing values are not
        // checked.
        for (const QString &p : t->paramOrder) {
            auto it = m_params.constFind(p.toUpper());
            if (it == m_params.cend())
                return Result<QString>::failure(
                    QStringLiteral("Не задан параметр запроса :%1").arg(p));
            params->append(*it);
        }
    }
    return t->sql;
}

// Opens the query's own database, then attaches each other one under the alias that translate
// wrote before the dot. This has to precede running the statement, or those prefixes would name
// nothing.
Result<std::shared_ptr<Connection>> Query::prepareConnection() const
{
    auto conn = Session::instance().connection(m_database);
    if (!conn)
        return conn;
    auto t = translate(m_sql);
    if (!t)
        return Result<std::shared_ptr<Connection>>::failure(t.error());
    for (const QString &db : t->databases) {
        const QString dir = Session::instance().resolveDirectory(db);
        // A name that resolves to a directory is not enough; it must also be a defined alias.
        if (dir.isEmpty() || !Session::instance().isAliasDefined(db))
            return Result<std::shared_ptr<Connection>>::failure(
                QStringLiteral("БД <%1> не определена").arg(db));
        if (Status s = (*conn)->attach(db, dir); !s)
            return Result<std::shared_ptr<Connection>>::failure(s.error());
    }
    return conn;
}

Status Query::open()
{
    close();
    auto conn = prepareConnection();
    if (!conn)
        return Status::failure(conn.error());
    QVariantList params;
    auto sql = translated(&params);
    if (!sql)
        return Status::failure(sql.error());
    QStringList decl;
    auto rows = (*conn)->select(*sql, params, &m_columns, &decl);
    if (!rows)
        return Status::failure(rows.error());
    m_types.clear();
    QList<bool> typed;
    for (int i = 0; i < m_columns.size(); ++i) {
        // A column with a declared type is converted by that type. The Float given to the others
        // is a placeholder, replaced once the rows can be examined.
        const bool known = !decl.value(i).isEmpty();
        typed.append(known);
        m_types.append(known ? fieldFromSqlType(m_columns[i], decl[i], false).type
                             : FieldType::Float);
    }
    m_rows = std::move(*rows);
    for (QVariantList &r : m_rows) {
        for (int i = 0; i < r.size(); ++i) {
            if (typed[i])
                r[i] = fromStored(r[i], m_types[i]);
        }
    }
    // Columns without a declared type (sums, counts) take the type of their values.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (typed[i])
            continue;
        // The first non-null value decides, so a LongLong count becomes Integer. A column with no
        // rows or only nulls stays Float. The values themselves are left as the store returned
        // them.
        FieldType t = FieldType::Float;
        for (const QVariantList &r : std::as_const(m_rows)) {
            const QVariant &v = r[i];
            if (v.isNull())
                continue;
            t = v.typeId() == QMetaType::QString      ? FieldType::String
                : v.typeId() == QMetaType::LongLong   ? FieldType::Integer
                : v.typeId() == QMetaType::QByteArray ? FieldType::Blob
                                                      : FieldType::Float;
            break;
        }
        m_types[i] = t;
    }
    m_pos = 0;
    m_active = true;
    return {};
}

// Drops any open result, then prepares the connection and parameters as open does. No rows are
// kept, so the query stays inactive afterwards.
Result<int> Query::exec()
{
    close();
    auto conn = prepareConnection();
    if (!conn)
        return Result<int>::failure(conn.error());
    QVariantList params;
    auto sql = translated(&params);
    if (!sql)
        return Result<int>::failure(sql.error());
    return (*conn)->write(*sql, params);
}

// Forgets the result but keeps the text, parameters and database name, so the query can be opened
// again.
void Query::close()
{
    m_rows.clear();
    m_columns.clear();
    m_types.clear();
    m_pos = 0;
    m_active = false;
}

FieldDef Query::fieldDef(int i) const
{
    // An index out of range gives an empty name and type Float. For strings the size is measured
    // from the rows held, at least 1, so it describes this result and not the declared column
    // width.
    FieldDef f{m_columns.value(i), m_types.value(i, FieldType::Float), 0};
    if (f.type == FieldType::String) {
        int longest = 1;
        for (const QVariantList &r : m_rows)
            longest = qMax(longest, int(r[i].toString().size()));
        f.size = longest;
    }
    return f;
}

// Ignores case; when two columns share a name the first one wins. An unknown name gives -1, which
// value turns into an empty QVariant.
int Query::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Query::value(int field) const
{
    // The eof test also covers an empty or closed result, where position 0 is already past the
    // end.
    if (eof() || field < 0)
        return {};
    return m_rows[m_pos].value(field);
}

QVariant Query::value(const QString &field) const
{
    return value(fieldIndex(field));
}

} // namespace kestrel::engine
