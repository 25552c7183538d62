// The file store's search indexes: an FTS5 table of three-character pieces (trigrams) over
// the upper-case text of one field. Its content is a view of the table that gives that text,
// so the index keeps no copy of it; the table's triggers keep the index in step with every
// insert, update and delete, and FTS5's own "rebuild" reads the view again. The pieces are
// compared as they are (the text is upper case already), so a quoted phrase finds exactly the
// rows whose upper-case text holds the upper-case search text.
#include "filterexpression.h"
#include "sqliteconnection.h"

namespace kestrel::engine {

namespace {

QString searchName(const QString &table, const QString &field)
{
    return QStringLiteral("kestrel_search.%1.%2").arg(table, field);
}

QString folded(const QString &row, const QString &field)
{
    return QStringLiteral("upper(COALESCE(%1.%2, ''))").arg(row, quoteIdentifier(field));
}

} // namespace

QString SqliteConnection::searchPrefix(const QString &table)
{
    return QStringLiteral("kestrel_search.%1.").arg(table);
}

QStringList SqliteConnection::searchedFields(const QString &table)
{
    const QString prefix = searchPrefix(table);
    QStringList fields;
    auto rows = select(QStringLiteral("SELECT substr(name, ?) FROM sqlite_master WHERE "
                                      "type='table' AND sql LIKE 'CREATE VIRTUAL TABLE%' AND "
                                      "lower(substr(name, 1, ?))=lower(?) ORDER BY rowid"),
                       {int(prefix.size()) + 1, int(prefix.size()), prefix});
    if (rows) {
        for (const auto &r : *rows)
            fields.append(r.value(0).toString());
    }
    return fields;
}

Status SqliteConnection::createSearchIndex(const QString &table, const QString &field)
{
    const QString name = storedName(table);
    if (name.isEmpty())
        return Status::failure(QStringLiteral("Таблица %1 не найдена").arg(table));
    for (const QString &f : searchedFields(name))
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return {};
    const QString index = searchName(name, field);
    const QString fts = quoteIdentifier(index);
    const QString source = index + QStringLiteral(".text");
    const QString t = quoteIdentifier(name);
    const QString insertNew = QStringLiteral("INSERT INTO %1(rowid, t) VALUES (new.rowid, %2);")
                                  .arg(fts, folded(QStringLiteral("new"), field));
    const QString deleteOld =
        QStringLiteral("INSERT INTO %1(%1, rowid, t) VALUES ('delete', old.rowid, %2);")
            .arg(fts, folded(QStringLiteral("old"), field));
    const QString col = quoteIdentifier(field);
    Transaction tx(*this);
    if (!tx.status())
        return tx.status();
    for (const QString &sql :
         {QStringLiteral("CREATE VIEW %1 AS SELECT rowid AS rid, %2 AS t FROM %3")
              .arg(quoteIdentifier(source), folded(t, field), t),
          QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(t, content='%2', "
                         "content_rowid='rid', tokenize='trigram case_sensitive 1')")
              .arg(fts, source),
          QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
              .arg(quoteIdentifier(index + QStringLiteral(".insert")), t, insertNew),
          QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
              .arg(quoteIdentifier(index + QStringLiteral(".delete")), t, deleteOld),
          // Most updates leave the text alone (a card's remainder): they cost nothing here.
          QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN old.%3 IS NOT new.%3 OR "
                         "old.rowid <> new.rowid BEGIN %4 %5 END")
              .arg(quoteIdentifier(index + QStringLiteral(".update")), t, col, deleteOld,
                   insertNew),
          // Each commit adds a small piece to the index; merging them as they come would
          // write several pages more into every new row's commit. They are merged once
          // sixteen have gathered, and all at once by a rebuild.
          QStringLiteral("INSERT INTO %1(%1, rank) VALUES ('automerge', 0)").arg(fts),
          QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(fts)}) {
        if (Status s = exec(sql); !s)
            return s;
    }
    m_defs.remove(name.toLower());
    return tx.commit();
}

Status SqliteConnection::rebuildSearchIndex(const QString &table, const QString &field)
{
    const QString fts = quoteIdentifier(searchName(storedName(table), field));
    return exec(QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(fts));
}

Status SqliteConnection::checkSearchIndex(const QString &table, const QString &field, bool thorough)
{
    const QString name = storedName(table);
    const QString index = searchName(name, field);
    // One statement, so that both counts read the same state of the file.
    auto counts = select(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM %1), (SELECT COUNT(*) FROM %2)")
            .arg(quoteIdentifier(index + QStringLiteral("_docsize")), quoteIdentifier(name)));
    if (!counts)
        return Status::failure(counts.error());
    const qint64 indexed = counts->value(0).value(0).toLongLong();
    const qint64 rows = counts->value(0).value(1).toLongLong();
    if (indexed != rows)
        return Status::failure(QStringLiteral("индекс поиска %1.%2 знает %3 строк из %4")
                                   .arg(name, field)
                                   .arg(indexed)
                                   .arg(rows));
    if (!thorough)
        return {};
    const QString fts = quoteIdentifier(index);
    if (Status s = exec(QStringLiteral("INSERT INTO %1(%1) VALUES ('integrity-check')").arg(fts));
        !s)
        return Status::failure(QStringLiteral("индекс поиска %1.%2 расходится с таблицей (%3)")
                                   .arg(name, field, s.error().section(u'\n', 0, 0)));
    return {};
}

QString SqliteConnection::indexedContains(const QString &table, const QString &field,
                                          const QString &, const QString &qualifier,
                                          const QString &text)
{
    const QString fts = quoteIdentifier(searchName(table, field));
    // The rows the index finds are read by key and put in the statement's order; past a few
    // thousand of them, reading the rows in that order finds a page sooner. The index counts
    // its first ones in a fraction of a millisecond.
    const QString phrase = u'"' + text.toUpper().replace(u'"', QStringLiteral("\"\"")) + u'"';
    auto found =
        scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH ? LIMIT %2)")
                   .arg(fts)
                   .arg(SearchSeekRows),
               {phrase});
    if (found && found->toLongLong() >= SearchSeekRows)
        return {};
    const QString rowid =
        qualifier.isEmpty() ? QStringLiteral("rowid") : qualifier + QStringLiteral(".rowid");
    // The text as one quoted phrase, its quotes doubled: every character is taken literally.
    return QStringLiteral("%1 IN (SELECT rowid FROM %2 WHERE %2 MATCH '\"' || "
                          "replace(upper(?), '\"', '\"\"') || '\"')")
        .arg(rowid, fts);
}

Status SqliteConnection::dropSearchIndexes(const QString &table)
{
    for (const QString &field : searchedFields(table)) {
        const QString index = searchName(table, field);
        if (Status s = exec(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(index))); !s)
            return s;
        if (Status s = exec(QStringLiteral("DROP VIEW IF EXISTS %1")
                                .arg(quoteIdentifier(index + QStringLiteral(".text"))));
            !s)
            return s;
    }
    return {};
}

} // namespace kestrel::engine
