/*
 * Finds view, data source and field names in source text with regular expressions and compares
 * them with the model. check() first tests view and data source names, then works out which view
 * or table each variable holds at a given place, and last tests field names against that holder. A
 * field whose holder is unknown only has to exist somewhere in the model. The search goes by text
 * order alone and knows nothing of scopes or branches. learnAddedFields() changes the model, so it
 * must run before the check() calls that depend on it.
 */
#include "namechecker.h"

#include <QRegularExpression>

#include <algorithm>

namespace kestrel::test {

namespace {

// A literal as the sources write it: "Kod", u"Kod", QStringLiteral("Kod"), QLatin1String("Kod").
const QString kLit = QStringLiteral(
    R"re((?:QStringLiteral\(\s*|QLatin1String\(\s*|QLatin1StringView\(\s*)?u?"([^"\\]*)")re");

// A view named by its generated constant: names::view::Tovar.
const QString kViewConstant = QStringLiteral(R"re(names::view::(\w+))re");

// Needs a quoted literal after the bracket, so a call that passes a variable or a names::view
// constant is not counted as a view use.
const QRegularExpression &viewUse()
{
    static const QRegularExpression re(
        QStringLiteral(
            R"re((?:\b(?:table|sourceOf|refreshView|applyFilter)|\bm_tables\.value)\(\s*)re") +
        kLit);
    return re;
}

// The bracket must follow "source" at once, which keeps sourceOf("…") out: that call takes a view
// name, not a data source name.
const QRegularExpression &sourceUse()
{
    static const QRegularExpression re(QStringLiteral(R"re(\bsource\(\s*)re") + kLit);
    return re;
}

// x = dm.table("V"), Table *x = table("V"), m_x(dm.table("V")) in an initializer list, the
// view named by a literal or by its constant.
const QRegularExpression &viewAssignment()
{
    // Group 1 is the variable, 2 a literal view name, 3 a constant's name. For
    // m_x(dm.table("Tovar")) group 1 is m_x and group 2 is Tovar.
    static const QRegularExpression re(
        QStringLiteral(R"re(\b(\w+)\s*(?:=|\()\s*(?:\w+\s*(?:->|\.)\s*)*table\(\s*(?:)re") + kLit +
        u'|' + kViewConstant + u')');
    return re;
}

// x.setTableName("Tovar.DB"): a private view over a table of the model.
const QRegularExpression &tableAssignment()
{
    static const QRegularExpression re(
        QStringLiteral(R"re(\b(\w+)\s*(?:->|\.)\s*setTableName\(\s*)re") + kLit);
    return re;
}

// A parameter or a fresh declaration of a view variable: what it held before no longer holds.
const QRegularExpression &viewDeclaration()
{
    // The match starts at the word Table, ahead of the variable. In Table *x = table("V") the
    // declaration therefore comes before the assignment, and x ends up holding V.
    static const QRegularExpression re(QStringLiteral(R"re(\bTable\s*[&*]\s*(\w+)\s*[,)=;])re"));
    return re;
}

// x->fieldByName("F"), x.locate("F;G", …), table("V")->fieldByName("F"),
// table(names::view::V)->fieldByName("F").
const QRegularExpression &fieldUse()
{
    // Group 1 is the receiver variable, 2 a literal view name, 3 a constant's name and 4 the field
    // list. check() reads them by number, so kLit and kViewConstant must keep exactly one
    // capturing group each.
    static const QRegularExpression re(
        QStringLiteral(R"re((?:\b(\w+)|\btable\(\s*(?:)re") + kLit + u'|' + kViewConstant +
        QStringLiteral(
            R"re()\s*\)?\s*\))\s*(?:->|\.)\s*(?:fieldByName|fieldIndex|locate)\(\s*)re") +
        kLit);
    return re;
}

// Any other field use: (*t)->fieldByName("F"), f(x).fieldByName("F").
const QRegularExpression &anyFieldUse()
{
    static const QRegularExpression re(QStringLiteral(R"re(\b(?:fieldByName|fieldIndex)\(\s*)re") +
                                       kLit);
    return re;
}

const QRegularExpression &addedField()
{
    // The field name is taken from the first element of the braced argument, and only when it is a
    // literal.
    static const QRegularExpression re(
        QStringLiteral(R"re(\badd(?:Calculated|Lookup)Field\(\s*\{\s*)re") + kLit);
    return re;
}

int lineAt(const QString &text, qsizetype offset)
{
    return int(std::count(text.cbegin(), text.cbegin() + offset, u'\n')) + 1;
}

// Brings a file name to the form of the tableFields keys: "Tovar.DB" and "tovar" both give
// "tovar".
QString tableKey(const QString &fileName)
{
    QString t = fileName.toLower();
    if (t.endsWith(QLatin1String(".db")))
        t.chop(3);
    return t;
}

// Returns a pointer into the hash, valid while the model is unchanged, or null for an unknown key,
// which check() treats as an unresolved holder.
const QSet<QString> *find(const QHash<QString, QSet<QString>> &in, const QString &key)
{
    const auto it = in.constFind(key);
    return it == in.cend() ? nullptr : &*it;
}

} // namespace

NameChecker::NameChecker(Model model)
    : m_model(std::move(model))
{}

// The match does not tell which view receives the field, so the name is accepted for every view
// and table from then on.
void NameChecker::learnAddedFields(const QString &text)
{
    for (auto it = addedField().globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1).toLower();
        m_model.anyField.insert(name);
        for (QSet<QString> &fields : m_model.viewFields)
            fields.insert(name);
        for (QSet<QString> &fields : m_model.tableFields)
            fields.insert(name);
    }
}

QStringList NameChecker::check(const QString &file, const QString &text) const
{
    QStringList problems;
    auto problem = [&](qsizetype offset, const QString &what) {
        problems << QStringLiteral("%1:%2: %3").arg(file).arg(lineAt(text, offset)).arg(what);
    };
    // The counters are mutable so that check() can stay const; they start again here and describe
    // the latest call alone.
    m_resolved = 0;
    m_fieldUses = 0;
    m_viewUses = 0;
    // names::view::X names the view X; a constant of a keyword has a trailing underscore.
    auto viewNamed = [&](const QRegularExpressionMatch &m, int literal, int constant) {
        // capturedStart() is -1 for a group that took no part in the match, so this also tells an
        // empty literal from an absent one.
        if (m.capturedStart(literal) >= 0)
            return m.captured(literal);
        const QString id = m.captured(constant);
        // The name as written wins if the model has it, so a view really called Klient_ keeps its
        // underscore; the underscore is dropped only when the shorter name is a view.
        if (!m_model.views.contains(id) && id.endsWith(u'_') &&
            m_model.views.contains(id.chopped(1)))
            return id.chopped(1);
        return id;
    };

    for (auto it = viewUse().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        ++m_viewUses;
        if (!m_model.views.contains(m.captured(1)))
            problem(m.capturedStart(1),
                    QStringLiteral("view \"%1\" is not in the data model").arg(m.captured(1)));
    }
    for (auto it = sourceUse().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!m_model.dataSources.contains(m.captured(1)))
            problem(
                m.capturedStart(1),
                QStringLiteral("data source \"%1\" is not in the data model").arg(m.captured(1)));
    }

    // What each variable holds, in the order the text says it.
    struct Event
    {
        qsizetype offset;
        enum Kind { View, Table, Forget } kind;
        QString var, name;
    };
    QList<Event> events;
    for (auto it = viewAssignment().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        events.append({m.capturedStart(), Event::View, m.captured(1), viewNamed(m, 2, 3)});
    }
    for (auto it = tableAssignment().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        events.append({m.capturedStart(), Event::Table, m.captured(1), tableKey(m.captured(2))});
    }
    for (auto it = viewDeclaration().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        events.append({m.capturedStart(), Event::Forget, m.captured(1), {}});
    }
    // The three passes each append in their own order; fieldsHeldBy() stops at the first event
    // past the use, so it needs them merged by offset.
    std::sort(events.begin(), events.end(),
              [](const Event &a, const Event &b) { return a.offset < b.offset; });

    // The last event for the variable before the use decides. After x = table("A") and then a
    // parameter Table &x, the result is null, so fields of A are not demanded of the new x.
    auto fieldsHeldBy = [&](qsizetype offset, const QString &var) -> const QSet<QString> * {
        const QSet<QString> *held = nullptr;
        for (const Event &e : events) {
            if (e.offset >= offset)
                break;
            if (e.var != var)
                continue;
            held = nullptr;
            if (e.kind == Event::View)
                held = find(m_model.viewFields, e.name);
            else if (e.kind == Event::Table)
                held = find(m_model.tableFields, e.name);
        }
        return held;
    };

    // Offsets of the field literals handled by the first pass, so that the looser pass below
    // neither counts nor reports them again.
    QSet<qsizetype> checked;
    for (auto it = fieldUse().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        checked.insert(m.capturedStart(4));
        const QSet<QString> *fields = nullptr;
        QString holder;
        // A chained table("V") names its view on the spot; otherwise the variable's history is
        // consulted.
        if (m.capturedStart(2) >= 0 || m.capturedStart(3) >= 0) {
            holder = viewNamed(m, 2, 3);
            fields = find(m_model.viewFields, holder);
        } else {
            holder = m.captured(1);
            fields = fieldsHeldBy(m.capturedStart(), holder);
        }
        // locate() takes several fields in one literal: "Kod;NAME" counts as two uses, and each
        // name is checked by itself.
        for (const QString &field : m.captured(4).split(u';', Qt::SkipEmptyParts)) {
            ++m_fieldUses;
            const QString key = field.trimmed().toLower();
            if (fields) {
                ++m_resolved;
                if (!fields->contains(key))
                    problem(m.capturedStart(4),
                            QStringLiteral("field \"%1\" is not a field of %2").arg(field, holder));
            } else if (!m_model.anyField.contains(key)) {
                problem(m.capturedStart(4),
                        QStringLiteral("field \"%1\" is in no table of the data model").arg(field));
            }
        }
    }
    // Picks up receivers the first pass could not read, such as (*t)->. They count as uses but not
    // as resolved ones.
    for (auto it = anyFieldUse().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (checked.contains(m.capturedStart(1)))
            continue;
        ++m_fieldUses;
        if (!m_model.anyField.contains(m.captured(1).toLower()))
            problem(
                m.capturedStart(1),
                QStringLiteral("field \"%1\" is in no table of the data model").arg(m.captured(1)));
    }
    return problems;
}

} // namespace kestrel::test
