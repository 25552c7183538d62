#include "pgconnection.h"

#include "filterexpression.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace kestrel::engine {

namespace {

// What the server says besides its answers (warnings, notices, the notice of a session it
// ends) and the client library's own remarks: for the log, never on the terminal the program
// was started from. QT_LOGGING_RULES="kestrel.server.info=true" shows them.
Q_LOGGING_CATEGORY(lcServer, "kestrel.server", QtWarningMsg)

void toLog(void *, const char *message)
{
    qCInfo(lcServer, "%s", qPrintable(QString::fromUtf8(message).trimmed()));
}

// The client library's account of a failure that has no server error of its own (a session
// the server ended, a server gone): its lines without their continuations, in one line.
QString clientReason(const char *message)
{
    QStringList parts;
    for (const QString &line : QString::fromUtf8(message).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'\t'))
            continue;
        const QString part = line.simplified();
        if (!parts.contains(part))
            parts << part;
    }
    return parts.join(QStringLiteral("; "));
}

// Type numbers of the server's built-in types (they never change between versions).
constexpr Oid BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25,
              OidOid = 26, Float4Oid = 700, Float8Oid = 701, VarcharOid = 1043, DateOid = 1082,
              TimeOid = 1083, TimestampOid = 1114, NumericOid = 1700;

const QString BusyText = QStringLiteral("База данных занята другим пользователем…");

const char *beginText(Connection::Isolation isolation)
{
    // Serializable: the checks a command reads inside its transaction hold until it commits,
    // as under the other store's write lock; a conflict fails the statement or the commit and
    // the command can run again as a whole (Connection::retrying). With row locks the command
    // itself locks what it relies on, and waits instead of conflicting.
    return isolation == Connection::Isolation::RowLocks ? "BEGIN ISOLATION LEVEL READ COMMITTED"
                                                        : "BEGIN ISOLATION LEVEL SERIALIZABLE";
}

struct ResultDeleter
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The words of a statement as the program spelled them, by their lower-case form: the server
// names a computed column (`SUM(Kol) AS Kol_`) in lower case, the program reads it as written.
// Text in single quotes is no name; a quoted name counts as a word.
QHash<QString, QString> spellingsOf(const QString &sql)
{
    QHash<QString, QString> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'') {
            i = sql.indexOf(u'\'', i + 1);
            i = i < 0 ? n : i + 1; // a doubled quote reads as two strings, neither a name
        } else if (c == u'"' || isIdentStart(c)) {
            const bool inQuotes = c == u'"';
            qsizetype j = inQuotes ? i + 1 : i;
            const qsizetype start = j;
            while (j < n && (inQuotes ? sql[j] != u'"' : isIdentPart(sql[j])))
                ++j;
            const QString word = sql.mid(start, j - start);
            if (word != word.toLower())
                out.insert(word.toLower(), word);
            i = inQuotes ? j + 1 : j;
        } else {
            ++i;
        }
    }
    return out;
}

// True for the statements the server prepares: queries and row changes, not structure.
bool isPreparable(const QByteArray &text)
{
    const QByteArray word = text.trimmed().left(7).toUpper();
    for (const char *verb : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH"}) {
        const qsizetype n = qsizetype(qstrlen(verb));
        if (word.startsWith(verb) && (word.size() == n || !std::isalnum(uchar(word[n]))))
            return true;
    }
    return false;
}

// The stored form of a value as text for the server, the way the SQLite store binds it.
QByteArray paramText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

QVariant cellValue(const PGresult *res, int row, int col, bool fromTable)
{
    if (PQgetisnull(res, row, col))
        return QVariant();
    const char *text = PQgetvalue(res, row, col);
    const int len = PQgetlength(res, row, col);
    switch (PQftype(res, col)) {
    case BoolOid:
        return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return QVariant(qlonglong(QByteArray(text, len).toLongLong()));
    case Float4Oid:
    case Float8Oid:
        return QVariant(QByteArray(text, len).toDouble());
    case NumericOid:
        // A decimal field keeps its exact text; a computed decimal (a sum, an average) reads
        // as a number, as it does from the other store.
        if (fromTable)
            return QVariant(QString::fromLatin1(text, len));
        return QVariant(QByteArray(text, len).toDouble());
    case ByteaOid: {
        size_t n = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &n);
        QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(text, len));
    }
}

// The declared type of a column the program did not create (an added column, another
// program's table), from the server's own type.
QString declFromServer(Oid type, int mod)
{
    switch (type) {
    case BoolOid:
        return QStringLiteral("BOOLEAN");
    case Int2Oid:
        return QStringLiteral("SMALLINT");
    case Int4Oid:
    case Int8Oid:
        return QStringLiteral("INTEGER");
    case Float4Oid:
    case Float8Oid:
        return QStringLiteral("DOUBLE PRECISION");
    case VarcharOid:
        return QStringLiteral("VARCHAR(%1)").arg(mod > 4 ? mod - 4 : 255);
    case NumericOid:
        return QStringLiteral("NUMERIC(32,%1)").arg(mod > 4 ? ((mod - 4) & 0xffff) : 0);
    case DateOid:
        return QStringLiteral("DATE");
    case TimeOid:
        return QStringLiteral("TIME");
    case TimestampOid:
        return QStringLiteral("TIMESTAMP");
    case TextOid:
        return QStringLiteral("TEXT");
    case ByteaOid:
        return QStringLiteral("BLOB");
    default:
        return {};
    }
}

} // namespace

struct PgConnection::Outcome
{
    ResultPtr res;
    Status status;
};

PgConnection::~PgConnection()
{
    if (m_pg)
        PQfinish(m_pg);
}

PgConnection::Location PgConnection::parseLocation(const QString &location)
{
    Location l;
    const QString text = location.trimmed();
    if (!Connection::isServerLocation(text))
        return l;
    const qsizetype q = text.indexOf(u'?');
    QString base = q < 0 ? text : text.left(q);
    QStringList kept;
    if (q >= 0) {
        for (const QString &pair : text.mid(q + 1).split(u'&', Qt::SkipEmptyParts)) {
            const QString key = pair.section(u'=', 0, 0);
            if (key.compare(u"schema", Qt::CaseInsensitive) == 0)
                l.schema = QUrl::fromPercentEncoding(pair.section(u'=', 1).toUtf8()).trimmed();
            else
                kept.append(pair);
        }
    }
    l.conninfo = kept.isEmpty() ? base : base + u'?' + kept.join(u'&');
    if (l.schema.isEmpty())
        l.schema = QStringLiteral("public");
    l.schema = l.schema.toLower();
    l.ok = true;
    return l;
}

QString PgConnection::displayLocation(const QString &location)
{
    QString out = location.trimmed();
    // postgresql://user:secret@host -> postgresql://user@host
    const qsizetype scheme = out.indexOf(QStringLiteral("://"));
    const qsizetype at = out.indexOf(u'@');
    const qsizetype slash = out.indexOf(u'/', scheme + 3);
    if (scheme >= 0 && at > scheme && (slash < 0 || at < slash)) {
        const qsizetype colon = out.indexOf(u':', scheme + 3);
        if (colon > 0 && colon < at)
            out.remove(colon, at - colon);
    }
    static const QRegularExpression password(QStringLiteral("([?&])password=[^&]*&?"),
                                             QRegularExpression::CaseInsensitiveOption);
    out.replace(password, QStringLiteral("\\1"));
    if (out.endsWith(u'?') || out.endsWith(u'&'))
        out.chop(1);
    return out;
}

Result<std::shared_ptr<Connection>> PgConnection::open(const QString &location, const Options &opts)
{
    using R = Result<std::shared_ptr<Connection>>;
    const Location loc = parseLocation(location);
    const QString shown = displayLocation(location);
    if (!loc.ok)
        return R::failure(QStringLiteral("Неверный адрес сервера базы данных: %1").arg(shown));
    std::shared_ptr<PgConnection> c(new PgConnection);
    c->m_dir = location.trimmed();
    c->m_opts = opts;
    c->m_schema = loc.schema;
    c->m_conninfo = loc.conninfo;
    c->m_pg = PQconnectdb(loc.conninfo.toUtf8().constData());
    if (c->m_pg)
        PQsetNoticeProcessor(c->m_pg, toLog, nullptr); // kept by the session's resets
    if (!c->m_pg || PQstatus(c->m_pg) != CONNECTION_OK) {
        const QString why = c->m_pg ? QString::fromUtf8(PQerrorMessage(c->m_pg)).trimmed()
                                    : QStringLiteral("нет памяти");
        return R::failure(
            QStringLiteral("Нет связи с сервером базы данных %1 (сервер не запущен, недоступен "
                           "или отказал во входе): %2")
                .arg(shown, why));
    }
    PQsetClientEncoding(c->m_pg, "UTF8");
    // Every commit reaches the server's disk before it returns; a statement waits for another
    // workstation's locks at most the bound.
    const QString settings =
        QStringLiteral("SET synchronous_commit = on; SET client_min_messages = warning; "
                       "SET lock_timeout = %1; SET standard_conforming_strings = on")
            .arg(qMax(1, opts.busyTimeoutMs));
    if (auto o = c->run(settings, {}, true); !o.status)
        return R::failure(storeFailure(shown, o.status.error()));
    c->m_session = settings;

    // Orders by code points and Unicode case folding, as the other store does; any other
    // collation of the server database would order names differently there.
    auto locale = c->select(QStringLiteral("SELECT datcollate, datctype FROM pg_database WHERE "
                                           "datname = current_database()"));
    if (!locale)
        return R::failure(storeFailure(shown, locale.error()));
    if (!locale->isEmpty()) {
        const QString collate = locale->first().value(0).toString();
        const QString ctype = locale->first().value(1).toString();
        const auto codePoints = [](const QString &l) {
            return l.compare(u"C.UTF-8", Qt::CaseInsensitive) == 0 ||
                   l.compare(u"C.utf8", Qt::CaseInsensitive) == 0;
        };
        if (!codePoints(collate) || !codePoints(ctype))
            return R::failure(storeFailure(
                shown, QStringLiteral("база данных сервера создана с порядком строк %1/%2, а "
                                      "программе нужен C.UTF-8 (CREATE DATABASE … TEMPLATE "
                                      "template0 LOCALE 'C.UTF-8')")
                           .arg(collate, ctype)));
    }

    auto exists =
        c->scalar(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {loc.schema});
    if (!exists)
        return R::failure(storeFailure(shown, exists.error()));
    if (!exists->isValid()) {
        if (!opts.create)
            return R::failure(QStringLiteral("На сервере нет базы данных %1 (схема %2 не найдена)")
                                  .arg(shown, loc.schema));
        if (Status s =
                c->exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoted(loc.schema)));
            !s)
            return R::failure(storeFailure(shown, s.error()));
    }
    const QString path = QStringLiteral("SET search_path TO %1").arg(quoted(loc.schema));
    if (auto o = c->run(path, {}, true); !o.status)
        return R::failure(storeFailure(shown, o.status.error()));
    c->m_session += QStringLiteral("; ") + path;
    if (Status s = c->ensureCatalogue(); !s)
        return R::failure(storeFailure(shown, s.error()));
    return R(std::shared_ptr<Connection>(c));
}

Status PgConnection::ensureCatalogue()
{
    auto have = scalar(QStringLiteral("SELECT to_regclass(?)"),
                       {QVariant(quoted(m_schema) + QStringLiteral(".kestrel_fields"))});
    if (!have)
        return Status::failure(have.error());
    if (have->isValid() && !have->toString().isEmpty())
        return {};
    Transaction tx(*this);
    if (!tx.status())
        return tx.status();
    for (const QString &sql :
         {QStringLiteral("CREATE TABLE IF NOT EXISTS kestrel_tables (tbl text PRIMARY KEY, name "
                         "text NOT NULL, pk text)"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS kestrel_fields (tbl text NOT NULL, pos "
                         "integer NOT NULL, name text NOT NULL, type integer NOT NULL, size "
                         "integer NOT NULL, required smallint NOT NULL, PRIMARY KEY (tbl, pos))"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS kestrel_indexes (tbl text NOT NULL, pos "
                         "integer NOT NULL, name text NOT NULL, fields text NOT NULL, uniq "
                         "smallint NOT NULL, nocase smallint NOT NULL, descending smallint NOT "
                         "NULL, PRIMARY KEY (tbl, pos))"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS kestrel_version (version integer NOT NULL)"),
          // Older statements of the program find a word they know for the server's own.
          QStringLiteral("CREATE OR REPLACE FUNCTION instr(text, text) RETURNS integer LANGUAGE "
                         "sql IMMUTABLE AS 'SELECT strpos($1, $2)'")}) {
        if (Status s = exec(sql); !s)
            return s;
    }
    return tx.commit();
}

QString PgConnection::storePath() const
{
    return displayLocation(m_dir);
}

Status PgConnection::verify()
{
    auto n = scalar(QStringLiteral("SELECT COUNT(*) FROM kestrel_tables"));
    return n ? Status() : Status::failure(storeFailure(storePath(), n.error()));
}

Status PgConnection::quickCheck()
{
    // The server keeps its own files consistent; what can be checked from here is that every
    // table the store lists is there and readable.
    for (const QString &t : tableNames()) {
        auto n = scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteIdentifier(t)));
        if (!n)
            return Status::failure(storeFailure(storePath(), n.error()));
    }
    return {};
}

QString PgConnection::translate(const QString &sql) const
{
    if (auto it = m_translated.constFind(sql); it != m_translated.cend())
        return *it;
    QString out;
    out.reserve(sql.size() + 16);
    int mark = 0;
    const qsizetype n = sql.size();
    // The last two words written, to turn "IS ?" and "IS NOT ?" into the null-safe comparisons
    // the server spells out.
    QString lastWord, wordBefore;
    auto forget = [&] {
        lastWord.clear();
        wordBefore.clear();
    };
    auto schemaFor = [this](const QString &name) -> QString {
        const QString key = name.toLower();
        if (auto it = m_attached.constFind(key); it != m_attached.cend())
            return *it;
        return {};
    };
    auto followedByDot = [&](qsizetype j) {
        while (j < n && sql[j].isSpace())
            ++j;
        return j < n && sql[j] == u'.';
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
            forget();
        } else if (c == u'"') {
            qsizetype j = i + 1;
            QString name;
            while (j < n) {
                if (sql[j] == u'"') {
                    if (j + 1 < n && sql[j + 1] == u'"') {
                        name += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql[j++];
            }
            i = j + 1;
            const QString schema = followedByDot(i) ? schemaFor(name) : QString();
            out += quoted(schema.isEmpty() ? name.toLower() : schema);
            forget();
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            i = j < 0 ? n : j;
        } else if (c == u'?') {
            if (lastWord.compare(u"IS", Qt::CaseInsensitive) == 0) {
                out += QStringLiteral("NOT DISTINCT FROM ");
            } else if (lastWord.compare(u"NOT", Qt::CaseInsensitive) == 0 &&
                       wordBefore.compare(u"IS", Qt::CaseInsensitive) == 0) {
                out.chop(out.size() -
                         out.lastIndexOf(QStringLiteral("NOT"), -1, Qt::CaseInsensitive));
                out += QStringLiteral("DISTINCT FROM ");
            }
            // "?NNN" names its parameter, as the file store reads it; a bare mark after it
            // takes the next number, as there.
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j > i + 1) {
                const int named = sql.mid(i + 1, j - i - 1).toInt();
                out += u'$' + QString::number(named);
                mark = std::max(mark, named);
            } else {
                out += u'$' + QString::number(++mark);
            }
            i = j;
            forget();
        } else if (isIdentStart(c)) {
            qsizetype j = i;
            while (j < n && isIdentPart(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            const QString schema = followedByDot(j) ? schemaFor(word) : QString();
            out += schema.isEmpty() ? word : quoted(schema);
            wordBefore = lastWord;
            lastWord = word;
            i = j;
        } else {
            if (!c.isSpace())
                forget();
            out += c;
            ++i;
        }
    }
    m_translated.insert(sql, out);
    return out;
}

PgConnection::Outcome PgConnection::run(const QString &sql, const QVariantList &params,
                                        bool translated)
{
    Outcome o;
    if (!translated && !m_lostLock.isEmpty()) {
        o.status = Status::failure(
            QStringLiteral("Связь с сервером базы данных %1 восстановлена, но таблицу %2 за это "
                           "время открыл другой пользователь. Закройте таблицу и откройте снова.")
                .arg(storePath(), m_lostLock));
        m_lostLock.clear();
        return o;
    }
    const QByteArray text = (translated ? sql : translate(sql)).toUtf8();
    QList<QByteArray> values;
    values.reserve(params.size());
    std::vector<const char *> ptrs(size_t(params.size()), nullptr);
    std::vector<int> lengths(size_t(params.size()), 0);
    std::vector<int> formats(size_t(params.size()), 0);
    // Fractions go typed, so that one compared with an integer column stays a fraction; whole
    // numbers and texts (dates among them) take the type the statement gives them, so that
    // substr(Name, ?, ?) or a whole number compared with a text column reads as it does in the
    // other store.
    std::vector<Oid> types(size_t(params.size()), 0);
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        if (!v.isValid() || v.isNull()) {
            values.append(QByteArray());
            continue;
        }
        if (v.typeId() == QMetaType::QByteArray) {
            values.append(v.toByteArray());
            formats[size_t(i)] = 1;
            types[size_t(i)] = ByteaOid;
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            values.append(paramText(v));
            types[size_t(i)] = Float8Oid;
        } else {
            values.append(paramText(v));
        }
        ptrs[size_t(i)] = values.last().constData();
        lengths[size_t(i)] = int(values.last().size());
    }
    PGresult *r = nullptr;
    if (params.isEmpty() && translated)
        r = PQexec(m_pg, text.constData());
    else
        r = executePrepared(text, types, int(params.size()), ptrs.data(), lengths.data(),
                            formats.data());
    bool prepared = r != nullptr;
    // A table rebuilt under a prepared statement (by another workstation) fails it; a
    // statement of its own is simply run again without.
    if (prepared && m_depth == 0 && PQresultStatus(r) == PGRES_FATAL_ERROR &&
        qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "0A000") == 0) {
        PQclear(r);
        r = nullptr;
        prepared = false;
        forgetStructure();
    }
    if (!r)
        r = PQexecParams(m_pg, text.constData(), int(params.size()), types.data(), ptrs.data(),
                         lengths.data(), formats.data(), 0);
    o.res.reset(r);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
        return o;
    // The server refuses every further statement of a transaction one statement failed in;
    // this one is lost anyway (the outermost commit rolls it back), so it starts afresh and
    // the rest of the command runs as it would on the other store.
    if (m_depth > 0 && PQtransactionStatus(m_pg) == PQTRANS_INERROR) {
        PQclear(PQexec(m_pg, "ROLLBACK"));
        PQclear(PQexec(m_pg, beginText(m_isolation)));
    }
    const QString state =
        r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    QString detail = r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY))
                       : QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
    // The session is gone when the server says so (the states of a lost connection, of a
    // server shutting down or starting) or when the library found it gone. After a failure of
    // the library's own (no state of the server's) it may not know yet: reading what is left
    // of the connection tells.
    const bool lost =
        state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03" ||
        PQstatus(m_pg) != CONNECTION_OK ||
        (state.isEmpty() && (PQconsumeInput(m_pg) == 0 || PQstatus(m_pg) != CONNECTION_OK));
    if (lost && detail.isEmpty()) {
        // The session's message holds what the server said last (that it ends the session)
        // before what the library found; the result's only the latter.
        detail = clientReason(PQerrorMessage(m_pg));
        if (detail.isEmpty() && r)
            detail = clientReason(PQresultErrorMessage(r));
        if (detail.isEmpty())
            detail = QStringLiteral("соединение с сервером прервано");
    }
    if (state == u"40001" || state == u"40P01") {
        // Lost against another workstation: the whole transaction may run again.
        m_conflict = true;
        o.status = Status::failure(
            QStringLiteral("Данные одновременно изменил другой пользователь (%1)").arg(detail));
    } else if (prepared && state == u"0A000") {
        // ... and in a transaction the command runs again as after a conflict.
        forgetStructure();
        m_conflict = true;
        o.status = Status::failure(
            QStringLiteral("Структуру таблицы изменил другой пользователь (%1)").arg(detail));
    } else if (state == u"55P03" || state == u"57014") {
        o.status = Status::failure(BusyText);
    } else if (state == u"23505") {
        o.status = Status::failure(QStringLiteral("Нарушена уникальность ключа (%1)").arg(detail));
    } else if (state == u"P0001") {
        // A trigger's refusal (RAISE EXCEPTION) says in its own words what it refuses.
        o.status = Status::failure(detail);
    } else if (lost) {
        o.status = Status::failure(
            QStringLiteral("Нет связи с сервером базы данных %1: %2").arg(storePath(), detail));
        // This statement failed; the next one finds the server again if it is back (a
        // transaction that was open is lost with the session, and its commit fails).
        if (m_depth == 0)
            reconnect();
    } else {
        o.status = Status::failure(detail + u'\n' + sql);
    }
    return o;
}

QString PgConnection::quoteIdentifier(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    char *q = PQescapeIdentifier(m_pg, utf8.constData(), size_t(utf8.size()));
    if (!q)
        return quoted(name);
    QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

QString PgConnection::quoteLiteral(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    char *q = PQescapeLiteral(m_pg, utf8.constData(), size_t(utf8.size()));
    if (!q)
        return {};
    QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

Result<QString> PgConnection::passwordVerifier(const QString &role, const QString &password) const
{
    const QByteArray r = role.toUtf8();
    const QByteArray p = password.toUtf8();
    char *v = PQencryptPasswordConn(m_pg, p.constData(), r.constData(), "scram-sha-256");
    if (!v)
        return Result<QString>::failure(
            QStringLiteral("Не удается вычислить пароль роли %1 сервера: %2")
                .arg(role, QString::fromUtf8(PQerrorMessage(m_pg)).trimmed()));
    QString out = QString::fromLatin1(v);
    PQfreemem(v);
    return out;
}

Status PgConnection::exec(const QString &sql, const QVariantList &params)
{
    return noted(run(sql, params).status);
}

Result<int> PgConnection::write(const QString &sql, const QVariantList &params)
{
    // Outside a transaction one statement is its own durable transaction on the server.
    Outcome o = run(sql, params);
    if (Status s = noted(o.status); !s)
        return Result<int>::failure(s.error());
    // Inside a transaction that can no longer commit, the write will not be kept.
    if (transactionFailed())
        return Result<int>::failure(m_firstError);
    return QByteArray(PQcmdTuples(o.res.get())).toInt();
}

Result<qint64> PgConnection::insert(const QString &sql, const QVariantList &params)
{
    QString text = sql;
    if (!text.contains(QStringLiteral("RETURNING"), Qt::CaseInsensitive))
        text += QStringLiteral(" RETURNING rowid");
    Outcome o = run(text, params);
    if (Status s = noted(o.status); !s)
        return Result<qint64>::failure(s.error());
    if (transactionFailed())
        return Result<qint64>::failure(m_firstError);
    const int rows = PQntuples(o.res.get());
    if (rows == 0)
        return qint64(0);
    return QByteArray(PQgetvalue(o.res.get(), rows - 1, 0)).toLongLong();
}

void PgConnection::loadColumnInfo(unsigned int relation)
{
    ColumnInfo info;
    auto rel = select(QStringLiteral("SELECT n.nspname, c.relname FROM pg_class c JOIN "
                                     "pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = ?"),
                      {qlonglong(relation)});
    auto cols = select(QStringLiteral("SELECT attnum, attname, atttypid, atttypmod FROM "
                                      "pg_attribute WHERE attrelid = ? AND attnum > 0"),
                       {qlonglong(relation)});
    QHash<QString, FieldDef> declared;
    if (rel && !rel->isEmpty()) {
        const QString nsp = rel->first().value(0).toString();
        const QString tbl = rel->first().value(1).toString();
        auto have = scalar(QStringLiteral("SELECT to_regclass(?)"),
                           {QVariant(quoted(nsp) + QStringLiteral(".kestrel_fields"))});
        if (have && have->isValid() && !have->toString().isEmpty()) {
            auto f = select(QStringLiteral("SELECT name, type, size FROM %1.kestrel_fields WHERE "
                                           "tbl = ?")
                                .arg(quoted(nsp)),
                            {tbl});
            if (f) {
                for (const auto &r : *f)
                    declared.insert(
                        r.value(0).toString().toLower(),
                        {r.value(0).toString(), FieldType(r.value(1).toInt()), r.value(2).toInt()});
            }
        }
    }
    if (cols) {
        for (const auto &c : *cols) {
            const int num = c.value(0).toInt();
            const QString name = c.value(1).toString();
            if (auto it = declared.constFind(name); it != declared.cend()) {
                info.names.insert(num, it->name);
                info.types.insert(num, sqlTypeName(*it));
            } else {
                info.names.insert(num, name);
                info.types.insert(num, declFromServer(c.value(2).toUInt(), c.value(3).toInt()));
            }
        }
    }
    m_columnInfo.insert(relation, info);
}

Status PgConnection::forEach(const QString &sql, const QVariantList &params,
                             const std::function<bool(const QVariantList &)> &row,
                             QStringList *columns, QStringList *declTypes)
{
    Outcome o = run(sql, params);
    if (Status s = noted(o.status); !s)
        return s;
    PGresult *r = o.res.get();
    // The row identity every table of this store has is the other store's hidden rowid: a
    // statement reads it only by naming it, so `SELECT *` gives the table's own fields.
    std::vector<int> shown;
    std::vector<bool> fromTable;
    std::optional<bool> namesRowid;
    for (int i = 0; i < PQnfields(r); ++i) {
        const bool table = PQftable(r, i) != InvalidOid;
        if (table && qstrcmp(PQfname(r, i), "rowid") == 0) {
            if (!namesRowid)
                namesRowid = sql.contains(QLatin1String("rowid"), Qt::CaseInsensitive);
            if (!*namesRowid)
                continue;
        }
        shown.push_back(i);
        fromTable.push_back(table);
    }
    const int n = int(shown.size());
    if (columns || declTypes) {
        if (columns)
            columns->clear();
        if (declTypes)
            declTypes->clear();
        std::optional<QHash<QString, QString>> spellings;
        for (const int i : shown) {
            QString name = QString::fromUtf8(PQfname(r, i));
            QString decl;
            bool named = false;
            const Oid rel = PQftable(r, i);
            const int num = PQftablecol(r, i);
            if (rel != InvalidOid && num > 0) {
                if (!m_columnInfo.contains(rel))
                    loadColumnInfo(rel);
                const ColumnInfo &info = m_columnInfo[rel];
                const QString stored = info.names.value(num);
                // A column read under its own name keeps the name as the program wrote it.
                if (stored.compare(name, Qt::CaseInsensitive) == 0) {
                    name = stored;
                    named = true;
                }
                decl = info.types.value(num);
            }
            if (!named && columns) {
                if (!spellings)
                    spellings = spellingsOf(sql);
                name = spellings->value(name, name);
            }
            if (columns)
                columns->append(name);
            if (declTypes)
                declTypes->append(decl);
        }
    }
    const int rows = PQntuples(r);
    QVariantList values;
    values.reserve(n);
    for (int i = 0; i < rows; ++i) {
        values.clear();
        for (int j = 0; j < n; ++j)
            values.append(cellValue(r, i, shown[size_t(j)], fromTable[size_t(j)]));
        if (!row(values))
            break;
    }
    return {};
}

Status PgConnection::beginStore(Isolation isolation)
{
    m_isolation = isolation;
    m_rowLocks.clear();
    return exec(QString::fromLatin1(beginText(isolation)));
}

Status PgConnection::commitStore()
{
    Outcome o = run(QStringLiteral("COMMIT"), {}, true);
    if (!o.status)
        return o.status;
    // A commit of a transaction the server already aborted answers ROLLBACK.
    if (qstrcmp(PQcmdStatus(o.res.get()), "ROLLBACK") == 0)
        return Status::failure(QStringLiteral("Транзакция отменена сервером"));
    return {};
}

void PgConnection::rollbackStore()
{
    // A commit the server refused (a serialization failure) has ended the transaction
    // already: a ROLLBACK then only draws a warning on the terminal.
    if (PQstatus(m_pg) == CONNECTION_OK && PQtransactionStatus(m_pg) == PQTRANS_IDLE)
        return;
    // The failure being reported is the one that matters.
    (void)run(QStringLiteral("ROLLBACK"), {}, true);
    if (PQstatus(m_pg) != CONNECTION_OK)
        reconnect();
}

pg_result *PgConnection::executePrepared(const QByteArray &text, const std::vector<Oid> &types,
                                         int count, const char *const *values, const int *lengths,
                                         const int *formats)
{
    // Only what can be prepared, and only what runs more than once: a statement with its
    // values written into it would fill the session with plans used once. The cap bounds the
    // session's plans whatever the program runs.
    constexpr int Cap = 400;
    if (m_staleStatements && PQtransactionStatus(m_pg) == PQTRANS_IDLE) {
        // Every statement of the session goes, those prepared since the structure changed too.
        PQclear(PQexec(m_pg, "DEALLOCATE ALL"));
        m_staleStatements = false;
        m_prepared.clear();
        m_preparedCount = 0;
    }
    QByteArray key = text;
    key.append('\0').append(reinterpret_cast<const char *>(types.data()),
                            qsizetype(types.size()) * qsizetype(sizeof(Oid)));
    auto it = m_prepared.find(key);
    if (it == m_prepared.end()) {
        if (m_prepared.size() >= 4 * Cap || !isPreparable(text))
            return nullptr;
        it = m_prepared.insert(key, {});
    }
    if (it->name.isEmpty()) {
        if (++it->runs < 2 || m_preparedCount >= Cap)
            return nullptr;
        const QByteArray name = "k" + QByteArray::number(++m_preparedNames);
        ResultPtr made(PQprepare(m_pg, name.constData(), text.constData(), count, types.data()));
        if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK)
            return made.release(); // the statement's own error, as running it would give
        it->name = name;
        ++m_preparedCount;
    }
    return PQexecPrepared(m_pg, it->name.constData(), count, values, lengths, formats, 0);
}

void PgConnection::forgetStructure()
{
    m_defs.clear();
    m_columnInfo.clear();
    m_storedNames.clear();
    m_tableRows.clear();
    if (m_preparedCount > 0)
        m_staleStatements = true;
    m_prepared.clear();
    m_preparedCount = 0;
}

void PgConnection::reconnect()
{
    PQreset(m_pg);
    // The new session has none of the old one's prepared statements.
    forgetStructure();
    m_staleStatements = false;
    m_rowLocks.clear();
    if (PQstatus(m_pg) != CONNECTION_OK)
        return;
    PQclear(PQexec(m_pg, m_session.toUtf8().constData()));
    // The table locks went with the old session. Another workstation may have opened a table
    // since: then the table is no longer this program's alone, and the next statement says so
    // instead of writing as if it were.
    for (auto it = m_tableLocks.begin(); it != m_tableLocks.end();) {
        int taken = 0;
        while (taken < it.value()) {
            auto got = lockCall(it.key().first, it.key().second, true);
            if (!got || !*got)
                break;
            ++taken;
        }
        if (taken == it.value()) {
            ++it;
            continue;
        }
        m_lostLock = it.key().first.section(u'.', 1);
        if (taken == 0)
            it = m_tableLocks.erase(it);
        else
            *it++ = taken;
    }
}

QString PgConnection::qualified(const QString &table) const
{
    return quoted(m_schema) + u'.' + quoted(table.toLower());
}

QString PgConnection::storedName(const QString &table)
{
    // A table seen once stays (dropping one here forgets it); one not seen is asked for each
    // time, since another workstation may make it at any moment.
    const QString key = table.toLower();
    if (auto it = m_storedNames.constFind(key); it != m_storedNames.cend())
        return *it;
    // A table another program made on the server has no row of ours: its name as the server
    // keeps it.
    auto r = scalar(QStringLiteral("SELECT coalesce((SELECT name FROM kestrel_tables WHERE tbl = "
                                   "?), (SELECT tablename FROM pg_tables WHERE schemaname = ? AND "
                                   "tablename = ?))"),
                    {key, m_schema, key});
    if (!r || !r->isValid())
        return {};
    m_storedNames.insert(key, r->toString());
    return r->toString();
}

QStringList PgConnection::tableNames()
{
    QStringList names;
    auto rows = select(QStringLiteral("SELECT coalesce(k.name, t.tablename) FROM pg_tables t LEFT "
                                      "JOIN kestrel_tables k ON k.tbl = t.tablename WHERE "
                                      "t.schemaname = ? AND t.tablename NOT LIKE 'kestrel\\_%' "
                                      "ESCAPE '\\'"),
                       {m_schema});
    if (rows) {
        for (const auto &r : *rows)
            names.append(r.value(0).toString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Result<TableDef> PgConnection::tableDef(const QString &table)
{
    const QString key = table.toLower();
    if (auto it = m_defs.constFind(key); it != m_defs.cend())
        return *it;
    const QString name = storedName(table);
    if (name.isEmpty())
        return Result<TableDef>::failure(QStringLiteral("Таблица %1 не найдена").arg(table));
    TableDef def;
    def.name = name;
    auto declared = select(QStringLiteral("SELECT name, type, size, required FROM kestrel_fields "
                                          "WHERE tbl = ? ORDER BY pos"),
                           {key});
    if (!declared)
        return Result<TableDef>::failure(declared.error());
    QHash<QString, FieldDef> byName;
    for (const auto &r : *declared) {
        FieldDef f{r.value(0).toString(), FieldType(r.value(1).toInt()), r.value(2).toInt(),
                   r.value(3).toInt() != 0};
        byName.insert(f.name.toLower(), f);
    }
    auto cols = select(QStringLiteral("SELECT a.attname, a.atttypid, a.atttypmod, a.attnotnull "
                                      "FROM pg_attribute a WHERE a.attrelid = to_regclass(?) AND "
                                      "a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                       {qualified(name)});
    if (!cols)
        return Result<TableDef>::failure(cols.error());
    for (const auto &c : *cols) {
        const QString col = c.value(0).toString();
        if (col == u"rowid")
            continue;
        if (auto it = byName.constFind(col); it != byName.cend()) {
            def.fields.append(*it);
        } else {
            FieldDef f = fieldFromSqlType(
                col, declFromServer(c.value(1).toUInt(), c.value(2).toInt()), false);
            f.required = c.value(3).toBool();
            def.fields.append(f);
        }
    }
    auto pk = scalar(QStringLiteral("SELECT pk FROM kestrel_tables WHERE tbl = ?"), {key});
    if (pk && pk->isValid() && !pk->toString().isEmpty())
        def.primaryKey = pk->toString().split(u';');
    auto idx = select(QStringLiteral("SELECT name, fields, uniq, nocase, descending FROM "
                                     "kestrel_indexes WHERE tbl = ? ORDER BY pos"),
                      {key});
    if (idx) {
        for (const auto &r : *idx) {
            IndexDef id;
            id.name = r.value(0).toString();
            id.fields = r.value(1).toString().split(u';');
            id.unique = r.value(2).toInt() != 0;
            id.caseInsensitive = r.value(3).toInt() != 0;
            id.descending = r.value(4).toInt() != 0;
            def.indexes.append(id);
        }
    }
    for (const QString &lower : searchedFields(name)) {
        const FieldDef *f = def.field(lower);
        def.searched.append(f ? f->name : lower);
    }
    m_defs.insert(key, def);
    return def;
}

QString PgConnection::serverType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::String:
        return QStringLiteral("varchar(%1)").arg(f.size > 0 ? f.size : 255);
    case FieldType::SmallInt:
        return QStringLiteral("smallint");
    // Whole numbers are 64-bit, as in the other store.
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QStringLiteral("bigint");
    case FieldType::Float:
    case FieldType::Money:
        return QStringLiteral("double precision");
    case FieldType::Bcd:
        return QStringLiteral("numeric(32,%1)").arg(f.size);
    // Logicals are 0 and 1 in the SQL above the store, as in the other store.
    case FieldType::Logical:
        return QStringLiteral("smallint");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Time:
        return QStringLiteral("time");
    case FieldType::DateTime:
        return QStringLiteral("timestamp");
    case FieldType::Memo:
        return QStringLiteral("text");
    case FieldType::Graphic:
    case FieldType::Blob:
        return QStringLiteral("bytea");
    }
    return QStringLiteral("text");
}

Status PgConnection::createBareTable(const TableDef &def)
{
    QStringList cols;
    QString autoinc;
    for (const FieldDef &f : def.fields) {
        QString col = quoted(f.name.toLower()) + u' ' + serverType(f);
        if (f.type == FieldType::AutoInc && autoinc.isEmpty())
            autoinc = f.name.toLower();
        if (f.required && f.type != FieldType::AutoInc)
            col += QStringLiteral(" NOT NULL");
        cols.append(col);
    }
    // The row's identity: the auto-increment number where there is one (as the other store
    // numbers it), else a number of its own.
    cols.prepend(autoinc.isEmpty()
                     ? QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                     : QStringLiteral("rowid bigint GENERATED ALWAYS AS (%1) STORED PRIMARY KEY")
                           .arg(quoted(autoinc)));
    Status s =
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(qualified(def.name), cols.join(u',')));
    if (!s)
        return s;
    if (!autoinc.isEmpty()) {
        if (Status sa = createNumbering(def.name, autoinc); !sa)
            return sa;
    }
    const QString key = def.name.toLower();
    if (Status si =
            exec(QStringLiteral("INSERT INTO kestrel_tables (tbl, name, pk) VALUES (?,?,?)"),
                 {key, def.name, def.primaryKey.join(u';')});
        !si)
        return si;
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef &f = def.fields[i];
        if (Status si = exec(QStringLiteral("INSERT INTO kestrel_fields (tbl, pos, name, type, "
                                            "size, required) VALUES (?,?,?,?,?,?)"),
                             {key, i, f.name, int(f.type), f.size, f.required ? 1 : 0});
            !si)
            return si;
    }
    if (Status si = createKeyIndex(def, false); !si)
        return si;
    forgetStructure();
    return {};
}

Status PgConnection::createKeyIndex(const TableDef &def, bool ifMissing)
{
    QString autoinc;
    for (const FieldDef &f : def.fields) {
        if (f.type == FieldType::AutoInc) {
            autoinc = f.name.toLower();
            break;
        }
    }
    // The row's identity (`rowid`) is a generated copy of the auto-increment number, and the
    // statements above the store look rows up by the number itself: without an index of its
    // own every `WHERE Kod = ?` reads the whole table. A declared key stays unique, empty
    // values allowed as in the other store.
    QStringList key = def.primaryKey;
    if (key.isEmpty() && !autoinc.isEmpty())
        key = {autoinc};
    if (key.isEmpty())
        return {};
    const QString name = def.name.toLower();
    QStringList cols;
    for (const QString &k : key)
        cols.append(quoted(k.toLower()));
    const QString create = ifMissing
                               ? QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                               : QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)");
    if (Status s = exec(create.arg(quoted(name + QStringLiteral(".primary")), qualified(def.name),
                                   cols.join(u',')));
        !s)
        return s;
    // Codes of other tables are kept in floating fields (Rashod.Kod_Nakladnoi, Kod_Tovar), and
    // the server compares the whole number with one of them as a fraction: `Kod = (SELECT
    // Kod_Nakladnoi ...)` and `Kod IN (SELECT Kod_Tovar ...)` seek along the number taken as
    // a fraction.
    if (key.size() == 1 && key.first().toLower() == autoinc) {
        const QString asFraction =
            ifMissing ? QStringLiteral(
                            "CREATE INDEX IF NOT EXISTS %1 ON %2 ((CAST(%3 AS double precision)))")
                      : QStringLiteral("CREATE INDEX %1 ON %2 ((CAST(%3 AS double precision)))");
        if (Status s = exec(asFraction.arg(quoted(name + QStringLiteral(".primary_float")),
                                           qualified(def.name), cols.first()));
            !s)
            return s;
    }
    return {};
}

Status PgConnection::addKeyIndex(const QString &table)
{
    auto def = tableDef(table);
    if (!def)
        return Status::failure(def.error());
    return createKeyIndex(*def, true);
}

Status PgConnection::createNumbering(const QString &table, const QString &column)
{
    // Numbered as the other store numbers: an empty number takes the next one, a number given
    // by the caller is kept and the next ones follow it, a number is never given twice.
    const QString key = table.toLower();
    const QString seq = quoted(m_schema) + u'.' + quoted(key + QStringLiteral("_numbering"));
    const QString fn = quoted(m_schema) + u'.' + quoted(key + QStringLiteral("_number"));
    const QString col = quoted(column);
    const QString seqLiteral = QString(seq).replace(u'\'', QStringLiteral("''"));
    const QString follow = quoted(m_schema) + u'.' + quoted(key + QStringLiteral("_follow"));
    // The row trigger only numbers empty fields; the numbers a statement gave itself move the
    // sequence on once per statement (a copy of a million rows moves it a few thousand times).
    const QStringList statements = {
        QStringLiteral("CREATE SEQUENCE %1 OWNED BY %2.%3").arg(seq, qualified(table), col),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                       "BEGIN IF NEW.%2 IS NULL THEN NEW.%2 := nextval('%3'); END IF; RETURN NEW; "
                       "END $f$")
            .arg(fn, col, seqLiteral),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ "
            "DECLARE top bigint; BEGIN SELECT max(%2) INTO top FROM added; "
            "IF top > (SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END "
            "FROM %4) THEN PERFORM setval('%3', top); "
            "END IF; RETURN NULL; END $f$")
            .arg(follow, col, seqLiteral, seq),
        QStringLiteral("CREATE TRIGGER numbering BEFORE INSERT ON %1 FOR EACH ROW EXECUTE "
                       "FUNCTION %2()")
            .arg(qualified(table), fn),
        QStringLiteral("CREATE TRIGGER following AFTER INSERT ON %1 REFERENCING NEW TABLE AS "
                       "added FOR EACH STATEMENT EXECUTE FUNCTION %2()")
            .arg(qualified(table), follow)};
    for (const QString &sql : statements) {
        if (Status s = run(sql, {}, true).status; !s)
            return noted(s);
    }
    return {};
}

Status PgConnection::createIndex(const QString &table, const IndexDef &index)
{
    const QString key = table.toLower();
    auto def = tableDef(table);
    QStringList parts;
    for (const QString &f : index.fields) {
        const QString col = quoted(f.toLower());
        const FieldDef *fd = def ? def->field(f) : nullptr;
        const bool text = fd && (fd->type == FieldType::String || fd->type == FieldType::Memo);
        parts.append(
            orderTerm(index.caseInsensitive && text ? u'(' + noCase(col, true) + u')' : col,
                      index.descending));
    }
    Transaction tx(*this);
    if (!tx.status())
        return tx.status();
    Status s = exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                             quoted(key + u'.' + index.name.toLower()), qualified(table),
                             parts.join(u',')));
    if (!s)
        return s;
    auto pos = scalar(QStringLiteral("SELECT coalesce(max(pos), 0) + 1 FROM kestrel_indexes WHERE "
                                     "tbl = ?"),
                      {key});
    if (!pos)
        return Status::failure(pos.error());
    if (Status si =
            exec(QStringLiteral("INSERT INTO kestrel_indexes (tbl, pos, name, fields, uniq, "
                                "nocase, descending) VALUES (?,?,?,?,?,?,?)"),
                 {key, pos->toInt(), index.name, index.fields.join(u';'), index.unique ? 1 : 0,
                  index.caseInsensitive ? 1 : 0, index.descending ? 1 : 0});
        !si)
        return si;
    m_defs.remove(key);
    return tx.commit();
}

Status PgConnection::dropTable(const QString &table)
{
    const QString name = storedName(table);
    const QString key = table.toLower();
    forgetStructure();
    if (name.isEmpty())
        return {};
    Transaction tx(*this);
    if (!tx.status())
        return tx.status();
    for (const QString &sql : {QStringLiteral("DELETE FROM kestrel_tables WHERE tbl = ?"),
                               QStringLiteral("DELETE FROM kestrel_fields WHERE tbl = ?"),
                               QStringLiteral("DELETE FROM kestrel_indexes WHERE tbl = ?")}) {
        if (Status s = exec(sql, {key}); !s)
            return s;
    }
    if (Status s = exec(QStringLiteral("DROP TABLE %1").arg(qualified(name))); !s)
        return s;
    return tx.commit();
}

Status PgConnection::attach(const QString &schema, const QString &location)
{
    const Location other = parseLocation(location);
    if (!other.ok)
        return Status::failure(
            QStringLiteral("БД <%1> хранится не на сервере (%2): на сервере базы данных связать "
                           "ее в одном запросе нельзя")
                .arg(schema, location));
    // One transaction spans the schemas of one server database, never two databases.
    if (other.conninfo != m_conninfo)
        return Status::failure(QStringLiteral("БД <%1> хранится в другой базе данных сервера (%2)")
                                   .arg(schema, displayLocation(location)));
    m_attached.insert(schema.toLower(), other.schema);
    m_translated.clear();
    return {};
}

void PgConnection::invalidateSchema()
{
    forgetStructure();
}

QString PgConnection::noCase(const QString &expr, bool text) const
{
    return text ? QStringLiteral("lower(%1)").arg(expr) : expr;
}

QString PgConnection::noCaseValue(const QString &expr, bool text) const
{
    return text ? QStringLiteral("lower(%1)").arg(expr) : expr;
}

Result<bool> PgConnection::lockCall(const QString &name, bool exclusive, bool take)
{
    static const char *const calls[2][2] = {
        {"SELECT pg_advisory_unlock_shared(hashtext($1))",
         "SELECT pg_try_advisory_lock_shared(hashtext($1))"},
        {"SELECT pg_advisory_unlock(hashtext($1))", "SELECT pg_try_advisory_lock(hashtext($1))"}};
    const QByteArray param = name.toUtf8();
    const char *values[] = {param.constData()};
    ResultPtr r(
        PQexecParams(m_pg, calls[exclusive][take], 1, nullptr, values, nullptr, nullptr, 0));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        return Result<bool>::failure(QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
    return PQgetvalue(r.get(), 0, 0)[0] == 't';
}

Result<bool> PgConnection::tryTableLock(const QString &table, bool exclusive)
{
    const QString name = m_schema + u'.' + table.toLower();
    auto got = lockCall(name, exclusive, true);
    if (got && *got)
        ++m_tableLocks[{name, exclusive}];
    return got;
}

void PgConnection::releaseTableLock(const QString &table, bool exclusive)
{
    const QString name = m_schema + u'.' + table.toLower();
    auto it = m_tableLocks.find({name, exclusive});
    if (it == m_tableLocks.end())
        return;
    if (--*it == 0)
        m_tableLocks.erase(it);
    // Nothing to do when it fails: the lock goes with the session at the latest.
    (void)lockCall(name, exclusive, false);
}

QString PgConnection::orderTerm(const QString &expr, bool descending) const
{
    // The other store's order: empty values before all others.
    return expr +
           (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
}

Result<int> PgConnection::schemaVersion()
{
    auto v = scalar(QStringLiteral("SELECT max(version) FROM kestrel_version"));
    if (!v)
        return Result<int>::failure(v.error());
    return v->toInt();
}

Status PgConnection::setSchemaVersion(int version)
{
    Transaction tx(*this);
    if (!tx.status())
        return tx.status();
    if (Status s = exec(QStringLiteral("DELETE FROM kestrel_version")); !s)
        return s;
    if (Status s =
            exec(QStringLiteral("INSERT INTO kestrel_version (version) VALUES (?)"), {version});
        !s)
        return s;
    return tx.commit();
}

Status PgConnection::lockRows(const QString &table, const QString &where,
                              const QVariantList &params)
{
    if (!inTransaction())
        return Status::failure(QStringLiteral("Строки блокируются только в транзакции"));
    // Parts of one command (the invoice, then the card rules inside it) lock the same rows. A
    // condition reading other rows may select others the second time: it always runs.
    const bool plain = !where.contains(u'(');
    QString key = table + QChar(0x1f) + where;
    for (const QVariant &p : params)
        key += QChar(0x1f) + QString::number(p.typeId()) + QChar(0x1e) + p.toString();
    if (plain && m_rowLocks.contains(key))
        return {};
    if (Status s =
            exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 FOR UPDATE").arg(table, where), params);
        !s)
        return s;
    if (plain)
        m_rowLocks.insert(key);
    return {};
}

Status PgConnection::reindex(const QString &table)
{
    return exec(QStringLiteral("REINDEX TABLE %1").arg(qualified(storedName(table))));
}

Status PgConnection::pack(const QString &table)
{
    return exec(QStringLiteral("VACUUM %1").arg(qualified(storedName(table))));
}

} // namespace kestrel::engine
