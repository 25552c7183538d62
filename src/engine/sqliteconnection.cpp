#include "sqliteconnection.h"

#include "filterexpression.h"
#include "platform/filemodes.h"
#include "platform/lockholder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cstring>

namespace kestrel::engine {

namespace {

// Text functions that fold case for every alphabet, not only ASCII as the store's own do,
// so that "иванов" finds "Иванов".
void unicodeLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL has no text to convert and stays NULL, as it does with the built-in function this one
    // replaces.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray out = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toLower().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
    // gone after the return.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void unicodeUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // The conversion works on the decoded string, not on bytes, and the result takes its length
    // from the new array, since a change of case can change the length.
    const QByteArray out = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Reads the next code point of UTF-8 text; malformed bytes read as themselves.
char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    // The lead byte tells how many bytes follow, and the shifted mask strips its length bits. For
    // "И", bytes D0 98, extra is 1, D0 & 1F gives 10, and the next byte makes it (10 << 6) | 18 =
    // 418, all in hexadecimal.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    // Stopping at the end or at a byte that is not a continuation keeps a cut-off character from
    // swallowing the one after it.
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// Compares case-folded code points one by one, without building strings: the index
// walks call this for every step.
int unicodeNoCase(void *, int n1, const void *s1, int n2, const void *s2)
{
    // Indexes made with UNOCASE are stored in the order this function gives. If its results
    // change, existing indexes no longer match it and have to be rebuilt, which reindex does for a
    // table.
    auto *a = static_cast<const unsigned char *>(s1);
    auto *b = static_cast<const unsigned char *>(s2);
    const unsigned char *ae = a + n1, *be = b + n2;
    while (a < ae && b < be) {
        char32_t ca = nextCodePoint(a, ae);
        char32_t cb = nextCodePoint(b, be);
        if (ca == cb)
            continue;
        // ASCII letters are folded by adding 32 ("A" is 65, "a" is 97), which spares the table
        // lookup for them. Equal code points have already been skipped above without any folding.
        ca = ca < 0x80 ? char32_t(ca >= 'A' && ca <= 'Z' ? ca + 32 : ca) : QChar::toCaseFolded(ca);
        cb = cb < 0x80 ? char32_t(cb >= 'A' && cb <= 'Z' ? cb + 32 : cb) : QChar::toCaseFolded(cb);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With one text used up, the one that has bytes left is greater: "ab" sorts before "abc", and
    // two used-up texts are equal.
    return a < ae ? 1 : b < be ? -1 : 0;
}

QVariant columnValue(sqlite3_stmt *st, int i)
{
    // The choice follows the type of the value stored in this row, not the declared type of the
    // column, so one column can give different variant types in different rows.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        // The text is copied into the QString because SQLite's pointer is good only until the
        // statement is stepped or reset.
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                              sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(st, i);
        return QVariant(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, i)));
    }
    default:
        return QVariant();
    }
}

bool isBusy(int rc)
{
    // Extended codes keep the primary code in the low byte. SQLITE_BUSY_SNAPSHOT, for one, is 517,
    // and 517 & 0xff is 5, which is SQLITE_BUSY.
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Past this the wait is long enough to say whom it is for.
constexpr qint64 NameHolderAfterMs = 2000;
constexpr qint64 NoticeEveryMs = 100;

// The super-journal a rollback journal names in its last record (name, length, checksum and
// the journal magic, as SQLite writes it), or an empty text when it names none.
QByteArray superJournalOf(const QString &journal)
{
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16 || !f.seek(f.size() - 16))
        return {};
    const QByteArray tail = f.read(16);
    if (tail.size() != 16 || tail.mid(8) != magic)
        return {};
    const auto *b = reinterpret_cast<const unsigned char *>(tail.constData());
    const qint64 length = (qint64(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    if (length <= 0 || length > f.size() - 16 || !f.seek(f.size() - 16 - length))
        return {};
    QByteArray name = f.read(length);
    if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
        name.truncate(nul);
    return name;
}

bool samePath(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A super-journal is still needed while the rollback journal of any store it lists names it:
// that store's recovery reads it, and without it would keep a half-written transaction.
// One that cannot be read is kept too.
bool superJournalIsReferenced(const QString &superJournal)
{
    QFile f(superJournal);
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray content = f.readAll();
    for (const QByteArray &store : content.split('\0')) {
        if (store.isEmpty())
            continue;
        const QString journal = QString::fromUtf8(store) + QStringLiteral("-journal");
        if (!QFileInfo::exists(journal))
            continue;
        const QByteArray named = superJournalOf(journal);
        if (named.isEmpty() || samePath(QString::fromUtf8(named), superJournal))
            return true;
    }
    return false;
}

} // namespace

// The store's busy handler: waits in short steps so that the observer hears from it while it
// waits, and gives up once this statement has waited the bound in all.
int SqliteConnection::busyWait(void *self, int count)
{
    auto *c = static_cast<SqliteConnection *>(self);
    // SQLite restarts count for each lock it meets, so the total is kept on a clock of our own.
    // The first call of a statement starts it and endWait stops it.
    if (!c->m_wait.isValid()) {
        c->m_wait.start();
        c->m_nextNotice = 0;
        c->m_holder.clear();
    }
    const qint64 elapsed = c->m_wait.elapsed();
    const qint64 bound = c->m_opts.busyTimeoutMs;
    // Returning 0 makes SQLite stop trying and report SQLITE_BUSY; returning 1 makes it try the
    // lock again.
    if (elapsed >= bound)
        return 0;
    if (Connection::waitObserver() && elapsed >= c->m_nextNotice) {
        // The holder is looked up only after two seconds and, once found, is kept for the rest of
        // the wait.
        if (elapsed >= NameHolderAfterMs && c->m_holder.isEmpty())
            c->m_holder = platform::lockHolder(c->storePath());
        Connection::waitObserver()->waiting(elapsed, bound, c->m_holder);
        // Notices are spaced by elapsed time, not by calls. With exact sleeps the calls come at 0,
        // 2, 6, 14, 30, 55, 80 and 105 ms, so the second notice goes out at 105.
        c->m_nextNotice = elapsed + NoticeEveryMs;
    }
    // The steps are 2, 4, 8 and 16 ms and then 25, so a short lock costs little time.
    const qint64 step = count < 4 ? 2 << count : 25;
    // The last step is cut to what remains: at 9990 ms of a 10000 ms bound it sleeps 10 ms, not
    // 25.
    QThread::msleep(ulong(qMin(step, bound - elapsed)));
    return 1;
}

bool SqliteConnection::mayWaitMore() const
{
    // The clock runs only once busyWait has been called, and until then the answer is yes.
    return !m_wait.isValid() || m_wait.elapsed() < m_opts.busyTimeoutMs;
}

void SqliteConnection::endWait()
{
    // A statement that never waited has nothing to end, so the observer hears waitEnded only after
    // busyWait has started the clock. Invalidating the clock gives the next statement the whole
    // bound again.
    if (!m_wait.isValid())
        return;
    m_wait.invalidate();
    if (Connection::waitObserver())
        Connection::waitObserver()->waitEnded();
}

SqliteConnection::~SqliteConnection()
{
    // Statements go before the handle: sqlite3_close_v2 keeps a connection alive for as long as
    // unfinalized statements remain on it.
    for (sqlite3_stmt *st : std::as_const(m_cache))
        sqlite3_finalize(st);
    if (m_db)
        sqlite3_close_v2(m_db);
}

QString SqliteConnection::storePath() const
{
    return QDir(m_dir).filePath(QString::fromLatin1(StoreFileName));
}

Result<std::shared_ptr<Connection>> SqliteConnection::open(const QString &directory,
                                                           const Options &opts)
{
    using R = Result<std::shared_ptr<Connection>>;
    const QFileInfo dirInfo(directory);
    if (directory.isEmpty() || !dirInfo.isDir())
        return R::failure(QStringLiteral("Каталог базы данных не найден: %1").arg(directory));

    std::shared_ptr<SqliteConnection> c(new SqliteConnection);
    c->m_dir = dirInfo.absoluteFilePath();
    c->m_opts = opts;
    const QString path = c->storePath();
    if (!opts.create && !QFileInfo::exists(path))
        return R::failure(
            QStringLiteral("В каталоге %1 нет базы данных (файл %2 не найден)")
                .arg(QDir::toNativeSeparators(c->m_dir), QString::fromLatin1(StoreFileName)));

    const bool creating = opts.create && !QFileInfo::exists(path);
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (opts.create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &c->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString detail = c->m_db ? QString::fromUtf8(sqlite3_errmsg(c->m_db)) : path;
        if (const int sys = c->m_db ? sqlite3_system_errno(c->m_db) : 0; sys != 0)
            detail += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sys));
        return R::failure(storeFailure(path, describe(rc, detail)));
    }
    // Journals take the rights of their store, so the group of the directory can work on
    // both and nobody else on either.
    if (creating)
        platform::FileModes::shareWithGroup(path);

    sqlite3_busy_handler(c->m_db, &SqliteConnection::busyWait, c.get());
    sqlite3_extended_result_codes(c->m_db, 1);
    sqlite3_create_function(c->m_db, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            unicodeLower, nullptr, nullptr);
    sqlite3_create_function(c->m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            unicodeUpper, nullptr, nullptr);
    sqlite3_create_collation(c->m_db, "UNOCASE", SQLITE_UTF8, nullptr, unicodeNoCase);

    // Every commit reaches the disk before it returns: a post survives a power failure.
    const QString journal = opts.wal ? QStringLiteral("WAL") : QStringLiteral("DELETE");
    for (const QString &pragma :
         {QString(QStringLiteral("PRAGMA journal_mode=") + journal),
          QStringLiteral("PRAGMA synchronous=FULL"), QStringLiteral("PRAGMA foreign_keys=OFF")}) {
        if (Status s = c->exec(pragma); !s)
            return R::failure(storeFailure(path, s.error()));
    }
    // Reading the structure is what finds a file that is not a store, or a truncated one;
    // better here, once, than in every table that would open on it later.
    if (Status s = c->verify(); !s)
        return R::failure(s.error());
    c->removeStaleSuperJournals();
    return R(std::shared_ptr<Connection>(c));
}

// A process killed while committing across attached stores can leave its super-journal
// ("kestrel.sqlite-mj…") behind once the journals it guarded are gone. verify() has already
// run SQLite's own recovery of this store's hot journal; the left-overs are removed only under
// an exclusive lock taken without waiting, so that no other connection is mid-commit with one,
// and only those no journal still names.
void SqliteConnection::removeStaleSuperJournals()
{
    const QString prefix = QString::fromLatin1(StoreFileName) + QStringLiteral("-mj");
    const QStringList found = QDir(m_dir).entryList({prefix + u'*'}, QDir::Files | QDir::Hidden);
    if (found.isEmpty())
        return;
    sqlite3_busy_handler(m_db, nullptr, nullptr);
    const bool locked =
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_handler(m_db, &SqliteConnection::busyWait, this);
    if (!locked)
        return; // someone else has the store: they or a later opening clear it
    for (const QString &name : found) {
        const QString path = QDir(m_dir).filePath(name);
        if (!superJournalIsReferenced(path))
            QFile::remove(path);
    }
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

Status SqliteConnection::verify()
{
    // sqlite3_open_v2 does not read the contents of the file. Counting the rows of sqlite_master
    // makes SQLite read the header and the schema.
    auto n = scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    return n ? Status() : Status::failure(storeFailure(storePath(), n.error()));
}

Status SqliteConnection::quickCheck()
{
    QStringList problems;
    Status s =
        forEach(QStringLiteral("PRAGMA quick_check"), {}, [&problems](const QVariantList &r) {
            // A sound file gives the single row "ok", and any other row describes one problem.
            const QString line = r.value(0).toString();
            if (line != u"ok")
                problems.append(line);
            // Returning false ends the walk, so the fifth problem is still recorded and the
            // message stays short.
            return problems.size() < 5;
        });
    if (!s)
        return Status::failure(storeFailure(storePath(), s.error()));
    if (!problems.isEmpty())
        return Status::failure(storeFailure(
            storePath(),
            QStringLiteral("файл базы данных поврежден (%1)").arg(problems.join(u"; "))));
    return {};
}

QString SqliteConnection::describe(int code, const QString &detail)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("База данных занята другим пользователем…");
    case SQLITE_READONLY:
        return QStringLiteral("База данных доступна только для чтения (%1)").arg(detail);
    case SQLITE_FULL:
        return QStringLiteral("Нет места на диске (%1)").arg(detail);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Файл базы данных поврежден (%1)").arg(detail);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Не удается открыть файл базы данных (%1)").arg(detail);
    case SQLITE_IOERR:
        return QStringLiteral("Ошибка ввода-вывода (%1)").arg(detail);
    case SQLITE_CONSTRAINT:
        switch (code) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID:
            return QStringLiteral("Нарушена уникальность ключа (%1)").arg(detail);
        case SQLITE_CONSTRAINT_TRIGGER:
            // A trigger's refusal (RAISE) says in its own words what it refuses.
            return detail;
        default:
            return QStringLiteral("Нарушено ограничение таблицы (%1)").arg(detail);
        }
    default:
        return detail;
    }
}

QString SqliteConnection::lastError() const
{
    // Reads the state of the last call on the handle, so it has to be called before another SQLite
    // call replaces it.
    return describe(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

Result<sqlite3_stmt *> SqliteConnection::prepare(const QString &sql)
{
    // The key is the exact SQL text, so statements that pass their values as parameters share one
    // entry. The reset and the clearing keep an earlier run and its values out of the new one.
    if (auto it = m_cache.constFind(sql); it != m_cache.cend()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and used many times.
    int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                &st, nullptr);
    // Compiling may have to read the schema from the file, so it can meet a lock just as running a
    // statement can.
    while (isBusy(rc) && mayWaitMore()) {
        QThread::msleep(20);
        rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                &st, nullptr);
    }
    if (rc != SQLITE_OK) {
        m_lastCode = rc;
        return Result<sqlite3_stmt *>::failure(
            isBusy(rc) ? lastError() : lastError() + QStringLiteral("\n") + sql);
    }
    if (m_cache.size() > 400) {
        for (sqlite3_stmt *old : std::as_const(m_cache))
            sqlite3_finalize(old);
        m_cache.clear();
    }
    m_cache.insert(sql, st);
    return st;
}

Status SqliteConnection::bindAll(sqlite3_stmt *st, const QVariantList &params)
{
    // SQLite treats a parameter that was not bound as NULL, so a wrong count would go unnoticed
    // without this check.
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        return Status::failure(QStringLiteral("Неверное число параметров запроса: %1 вместо %2")
                                   .arg(params.size())
                                   .arg(expected));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        // SQLite numbers parameters from 1, the list from 0.
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(st, n, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(st, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, n, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(st, n, b.constData(), sqlite3_uint64(b.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Types without a case of their own, dates among them, are stored as the text
                // QVariant::toString gives. SQLite copies that text, since t ends with this block.
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(st, n, t.constData(), sqlite3_uint64(t.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            }
        }
        if (rc != SQLITE_OK)
            return Status::failure(lastError());
    }
    return {};
}

Status SqliteConnection::step(sqlite3_stmt *st, bool *hasRow)
{
    int rc = sqlite3_step(st);
    // The busy handler already waited; a reader the store refused without waiting (a
    // writer's commit was under way) tries again within what is left of the bound.
    while (isBusy(rc) && m_depth == 0 && mayWaitMore()) {
        // A statement that has failed is reset before it is stepped again, so the retry starts
        // from its beginning. No row has been handed out by this call yet.
        sqlite3_reset(st);
        QThread::msleep(25);
        rc = sqlite3_step(st);
    }
    if (rc == SQLITE_ROW) {
        *hasRow = true;
        return {};
    }
    *hasRow = false;
    if (rc == SQLITE_DONE)
        return {};
    m_lastCode = rc;
    // The message is taken before the reset, while the handle still describes this failure. The
    // code in m_lastCode lets beginImmediate tell a busy store from other errors.
    const Status err = Status::failure(lastError());
    sqlite3_reset(st);
    return err;
}

Status SqliteConnection::settled(Status s)
{
    // Every way out of exec and forEach passes here, failures included, so that no wait is left
    // open for the next statement to inherit.
    endWait();
    return noted(std::move(s));
}

Status SqliteConnection::exec(const QString &sql, const QVariantList &params)
{
    auto st = prepare(sql);
    if (!st)
        return settled(Status::failure(st.error()));
    if (Status s = bindAll(*st, params); !s)
        return settled(s);
    bool row = false;
    Status s;
    do {
        s = step(*st, &row);
    } while (s && row);
    // A statement left without a reset could keep its lock on the file. Clearing the bindings also
    // frees the copied values.
    sqlite3_reset(*st);
    sqlite3_clear_bindings(*st);
    return settled(s);
}

Result<int> SqliteConnection::write(const QString &sql, const QVariantList &params)
{
    Transaction tx(*this);
    if (!tx.status())
        return Result<int>::failure(tx.status().error());
    if (Status s = exec(sql, params); !s)
        return Result<int>::failure(s.error());
    // The count belongs to the latest INSERT, UPDATE or DELETE on this handle, so it is read
    // directly after exec.
    const int n = sqlite3_changes(m_db);
    if (Status s = tx.commit(); !s)
        return Result<int>::failure(s.error());
    return n;
}

Result<qint64> SqliteConnection::insert(const QString &sql, const QVariantList &params)
{
    Transaction tx(*this);
    if (!tx.status())
        return Result<qint64>::failure(tx.status().error());
    if (Status s = exec(sql, params); !s)
        return Result<qint64>::failure(s.error());
    // SQLite keeps this number per connection, so an insert by another workstation cannot change
    // it. It is read before anything else can insert on this handle.
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    if (Status s = tx.commit(); !s)
        return Result<qint64>::failure(s.error());
    return id;
}

Status SqliteConnection::forEach(const QString &sql, const QVariantList &params,
                                 const std::function<bool(const QVariantList &)> &row,
                                 QStringList *columns, QStringList *declTypes)
{
    auto st = prepare(sql);
    if (!st)
        return settled(Status::failure(st.error()));
    if (Status s = bindAll(*st, params); !s)
        return settled(s);
    bool hasRow = false;
    Status s = step(*st, &hasRow);
    // The columns are read after the first step: a statement kept from before another
    // workstation rebuilt a table is prepared again by it, with the table's new columns.
    const int n = sqlite3_column_count(*st);
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i)
            columns->append(QString::fromUtf8(sqlite3_column_name(*st, i)));
    }
    if (declTypes) {
        declTypes->clear();
        for (int i = 0; i < n; ++i) {
            // A column computed by an expression, such as COUNT(*), has no declared type. An empty
            // string takes its place so that declTypes stays in step with columns.
            const char *t = sqlite3_column_decltype(*st, i);
            declTypes->append(t ? QString::fromUtf8(t) : QString());
        }
    }
    QVariantList values;
    values.reserve(n);
    // The values are refilled for each row, so the callback must copy what it wants to keep. Its
    // false ends the walk early without an error, whereas a failed step ends the loop through s.
    for (; s && hasRow; s = step(*st, &hasRow)) {
        values.clear();
        for (int i = 0; i < n; ++i)
            values.append(columnValue(*st, i));
        if (!row(values))
            break;
    }
    // Resetting at once releases the read lock, so other workstations can write.
    sqlite3_reset(*st);
    sqlite3_clear_bindings(*st);
    return settled(s);
}

Status SqliteConnection::beginImmediate()
{
    // BEGIN IMMEDIATE waits through the busy handler up to the bound. No transaction is open
    // yet, so the window layer may ask the operator whether to wait once more.
    for (;;) {
        // step and prepare set the code only on failure, so an old busy code has to be cleared
        // before each attempt.
        m_lastCode = 0;
        // exec ends its wait before returning, so each further attempt gets the full bound again.
        Status s = exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (s || !isBusy(m_lastCode) || !Connection::waitObserver() ||
            !Connection::waitObserver()->tryAgain(s.error()))
            return s;
    }
}

QString SqliteConnection::storedName(const QString &table)
{
    // Both sides go through the replaced lower, so "товары" finds "Товары", and the caller gets
    // the spelling kept in the schema. A table not found and a failed query both give an empty
    // string.
    auto r = scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                   "lower(name)=lower(?)"),
                    {table});
    return r && r->isValid() ? r->toString() : QString();
}

QStringList SqliteConnection::tableNames()
{
    QStringList names;
    // In LIKE an underscore matches any character, hence the escape: only names that really begin
    // with "sqlite_" or "kestrel_" are left out.
    auto rows = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name "
                                      "NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE "
                                      "'kestrel\\_%' ESCAPE '\\' ORDER BY name"));
    if (rows) {
        for (const auto &r : *rows)
            names.append(r.value(0).toString());
    }
    return names;
}

Result<TableDef> SqliteConnection::tableDef(const QString &table)
{
    const QString key = table.toLower();
    if (auto it = m_defs.constFind(key); it != m_defs.cend())
        return *it;
    const QString name = storedName(table);
    if (name.isEmpty())
        return Result<TableDef>::failure(QStringLiteral("Таблица %1 не найдена").arg(table));
    TableDef def;
    def.name = name;
    auto cols =
        select(QStringLiteral("SELECT name, type, pk, \"notnull\" FROM pragma_table_info(?) "
                              "ORDER BY cid"),
               {name});
    if (!cols)
        return Result<TableDef>::failure(cols.error());
    QList<QPair<int, QString>> pk;
    for (const auto &c : *cols) {
        const int pkPos = c.value(2).toInt();
        FieldDef f = fieldFromSqlType(c.value(0).toString(), c.value(1).toString(), false);
        f.required = c.value(3).toInt() != 0;
        if (pkPos > 0)
            pk.append({pkPos, f.name});
        def.fields.append(f);
    }
    std::sort(pk.begin(), pk.end());
    for (const auto &p : pk)
        def.primaryKey.append(p.second);
    // A single integer primary key numbered by the store is the auto-increment field.
    auto autoinc = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {name});
    if (autoinc && def.primaryKey.size() == 1 &&
        autoinc->toString().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive)) {
        const int i = def.fieldIndex(def.primaryKey.first());
        def.fields[i].type = FieldType::AutoInc;
    }
    // Indexes in the order they were made, as sqlite_master keeps them.
    auto idx =
        select(QStringLiteral("SELECT l.name, l.\"unique\", l.origin FROM pragma_index_list(?) l "
                              "LEFT JOIN sqlite_master m ON m.type='index' AND m.name=l.name "
                              "ORDER BY m.rowid"),
               {name});
    if (idx) {
        for (const auto &ix : *idx) {
            if (ix.value(2).toString() != u"c")
                continue;
            const QString stored = ix.value(0).toString();
            IndexDef id;
            const QString prefix = name + u'.';
            id.name =
                stored.startsWith(prefix, Qt::CaseInsensitive) ? stored.mid(prefix.size()) : stored;
            id.unique = ix.value(1).toInt() != 0;
            auto parts =
                select(QStringLiteral("SELECT name, coll, \"desc\" FROM pragma_index_xinfo(?) "
                                      "WHERE key=1 ORDER BY seqno"),
                       {stored});
            if (parts) {
                for (const auto &p : *parts) {
                    id.fields.append(p.value(0).toString());
                    if (p.value(1).toString().compare(u"UNOCASE", Qt::CaseInsensitive) == 0)
                        id.caseInsensitive = true;
                    if (p.value(2).toInt() != 0)
                        id.descending = true;
                }
            }
            def.indexes.append(id);
        }
    }
    def.searched = searchedFields(name);
    m_defs.insert(key, def);
    return def;
}

Status SqliteConnection::createBareTable(const TableDef &def)
{
    QStringList cols;
    bool inlinePk = false;
    for (const FieldDef &f : def.fields) {
        QString col = quoteIdentifier(f.name) + u' ' + sqlTypeName(f);
        // SQLite accepts AUTOINCREMENT only as part of the column's own PRIMARY KEY clause.
        // inlinePk then holds back the separate clause below, because a table may have just one.
        if (f.type == FieldType::AutoInc) {
            col += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
            inlinePk = true;
        }
        if (f.required && f.type != FieldType::AutoInc)
            col += QStringLiteral(" NOT NULL");
        cols.append(col);
    }
    if (!inlinePk && !def.primaryKey.isEmpty()) {
        QStringList pk;
        for (const QString &k : def.primaryKey)
            pk.append(quoteIdentifier(k));
        // Reached for keys without an auto-increment field. The columns keep the order of
        // primaryKey, which is the order tableDef reads back.
        cols.append(QStringLiteral("PRIMARY KEY (%1)").arg(pk.join(u',')));
    }
    Status s = exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(def.name), cols.join(u',')));
    if (!s)
        return s;
    // A description cached for an earlier table of this name must not outlive it.
    m_defs.remove(def.name.toLower());
    return {};
}

Status SqliteConnection::createIndex(const QString &table, const IndexDef &index)
{
    QStringList parts;
    // Both flags are applied to every field, in the form that tableDef turns back into
    // caseInsensitive and descending.
    for (const QString &f : index.fields) {
        QString p = quoteIdentifier(f);
        if (index.caseInsensitive)
            p += QStringLiteral(" COLLATE UNOCASE");
        if (index.descending)
            p += QStringLiteral(" DESC");
        parts.append(p);
    }
    // Index names are shared by the whole schema in SQLite. The table prefix lets two tables each
    // have an index of the same name.
    const QString name = table + u'.' + index.name;
    Status s = exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                             quoteIdentifier(name), quoteIdentifier(table), parts.join(u',')));
    m_defs.remove(table.toLower());
    return s;
}

Status SqliteConnection::dropTable(const QString &table)
{
    const QString name = storedName(table);
    m_defs.remove(table.toLower());
    if (name.isEmpty())
        return {};
    // Statements over the table must go before it does.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it.key().contains(name, Qt::CaseInsensitive)) {
            sqlite3_finalize(*it);
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
    if (Status s = dropSearchIndexes(name); !s)
        return s;
    return exec(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(name)));
}

Status SqliteConnection::attach(const QString &schema, const QString &directory)
{
    const QString dir = QFileInfo(directory).absoluteFilePath();
    // The schema already points at this directory, so there is nothing to do. Stored paths are
    // absolute, which lets a relative spelling match too.
    if (m_attached.value(schema.toLower()) == dir)
        return {};
    if (m_attached.contains(schema.toLower())) {
        // A schema name can stand for one file at a time, so the old one is detached before the
        // name is used again.
        if (Status s = exec(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(schema))); !s)
            return s;
        m_attached.remove(schema.toLower());
    }
    if (!QFileInfo(directory).isDir())
        return Status::failure(QStringLiteral("Каталог базы данных не найден: %1").arg(directory));
    // Attaching would make an empty store where there is none.
    if (!QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(StoreFileName))))
        return Status::failure(
            QStringLiteral("В каталоге %1 нет базы данных (файл %2 не найден)")
                .arg(QDir::toNativeSeparators(dir), QString::fromLatin1(StoreFileName)));
    // The path is bound as a value, so quotes in it need no escaping. The schema name goes into
    // the SQL text and is quoted as an identifier.
    Status s = exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdentifier(schema)),
                    {QDir(dir).filePath(QString::fromLatin1(StoreFileName))});
    if (s)
        m_attached.insert(schema.toLower(), dir);
    return s;
}

void SqliteConnection::invalidateSchema()
{
    // Only the descriptions go. The compiled statements may stay, because SQLite compiles them
    // again itself when it finds the schema changed.
    m_defs.clear();
}

Status SqliteConnection::beginStore(Isolation)
{
    // The file's write lock serializes every transaction; nothing else is needed.
    return beginImmediate();
}

Status SqliteConnection::commitStore()
{
    // Going through exec lets COMMIT wait in busyWait when readers still hold the file.
    return exec(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollbackStore()
{
    // The failure being reported is the one that matters; SQLite may have rolled back
    // already, and then ROLLBACK itself fails with nothing left to undo.
    (void)exec(QStringLiteral("ROLLBACK"));
}

QString SqliteConnection::noCase(const QString &expr, bool) const
{
    // The collation is harmless on other types, and the index of the key was made with it.
    return expr + QStringLiteral(" COLLATE UNOCASE");
}

QString SqliteConnection::noCaseValue(const QString &expr, bool) const
{
    // The collation of the key side decides the comparison.
    return expr;
}

QString SqliteConnection::orderTerm(const QString &expr, bool descending) const
{
    // The store's own order already puts empty values first ascending and last descending.
    return expr + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

Result<int> SqliteConnection::schemaVersion()
{
    // The main prefix ties the number to this store and not to one added by attach.
    auto v = scalar(QStringLiteral("PRAGMA main.user_version"));
    if (!v)
        return Result<int>::failure(v.error());
    return v->toInt();
}

Status SqliteConnection::setSchemaVersion(int version)
{
    return exec(QStringLiteral("PRAGMA main.user_version = %1").arg(version));
}

Status SqliteConnection::lockRows(const QString &, const QString &, const QVariantList &)
{
    // BEGIN IMMEDIATE has already locked the whole file against other writers, so there are no
    // single rows to lock. The check keeps callers to the rule that a transaction is open.
    if (!inTransaction())
        return Status::failure(QStringLiteral("Строки блокируются только в транзакции"));
    return {};
}

Status SqliteConnection::reindex(const QString &table)
{
    if (Status s = exec(QStringLiteral("REINDEX %1").arg(quoteIdentifier(table))); !s)
        return s;
    // The search indexes are the table's too; REINDEX knows only the store's own.
    for (const QString &field : searchedFields(storedName(table))) {
        if (Status s = rebuildSearchIndex(table, field); !s)
            return s;
    }
    return {};
}

Status SqliteConnection::pack(const QString &)
{
    // Rewriting the file costs as much as the file is large; without free pages it reclaims
    // nothing.
    auto free = scalar(QStringLiteral("PRAGMA freelist_count"));
    if (!free)
        return Status::from(free);
    // freelist_count is the number of unused pages in the file.
    if (free->toLongLong() == 0)
        return {};
    // VACUUM rewrites the whole file, whichever table was named, and SQLite refuses it inside a
    // transaction, so the caller must have none open.
    return exec(QStringLiteral("VACUUM"));
}

} // namespace kestrel::engine
