/*
 * Translates a filter condition typed as text into an SQL condition with bound values, checked
 * against a table definition. The lexer cuts the text into tokens; the parser walks them by
 * recursive descent, building conditions from comparisons and comparisons from arithmetic terms.
 * Typed values reach the SQL only as parameters, and field names are taken from the definition and
 * quoted. Parameters are matched by position, so each step that joins two SQL pieces must join
 * their values in the same order. Errors travel up as failed results with a message for the user.
 */
#include "filterexpression.h"

#include "value.h"

#include <cmath>

namespace kestrel::engine {

QString quoteIdentifier(const QString &name)
{
    // Quotes inside the name are doubled so that they do not end it early: a"b becomes "a""b".
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The backslash is escaped too, being the escape sign that compare names in its ESCAPE
        // clause: 50%_a becomes 50\%\_a.
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

namespace {

struct Token
{
    enum Kind { End, Ident, Text, Number, Op, Arith, LParen, RParen } kind = End;
    QString text;
    int pos = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s)
        : m_s(s)
    {}

    // Rereading needs both parts: with the position alone, a minus after the restored point could
    // be read differently from the first time.
    struct State
    {
        int pos = 0;
        bool afterOperand = false;
    };
    State state() const { return {m_i, m_afterOperand}; }
    void restore(const State &st)
    {
        m_i = st.pos;
        m_afterOperand = st.afterOperand;
    }

    Result<Token> next()
    {
        auto t = scan();
        // Decides how the next minus is read. In Kol-1 it follows an identifier and becomes an
        // operator; in Kol>-1 it follows a sign and joins the number. Words such as "and" count as
        // identifiers here, so a minus after them is an operator, which unary handles.
        if (t)
            m_afterOperand = t->kind == Token::Ident || t->kind == Token::Text ||
                             t->kind == Token::Number || t->kind == Token::RParen;
        return t;
    }

private:
    Result<Token> scan()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s[m_i];
        if (c == u'(' || c == u')') {
            ++m_i;
            t.kind = c == u'(' ? Token::LParen : Token::RParen;
            return t;
        }
        if (c == u'\'') {
            ++m_i;
            QString v;
            for (;;) {
                if (m_i >= m_s.size())
                    return Result<Token>::failure(
                        QStringLiteral("Не закрыта кавычка в условии фильтра"));
                if (m_s[m_i] == u'\'') {
                    // Two quotes in a row stand for one inside the text: 'a''b' gives a'b. A
                    // single one ends it.
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\'') {
                        v += u'\'';
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                v += m_s[m_i++];
            }
            t.kind = Token::Text;
            t.text = v;
            return t;
        }
        if (c == u'"' || c == u'[') {
            const QChar close = c == u'"' ? u'"' : u']';
            const int end = m_s.indexOf(close, m_i + 1);
            if (end < 0)
                return Result<Token>::failure(
                    QStringLiteral("Не закрыто имя поля в условии фильтра"));
            t.kind = Token::Ident;
            t.text = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return t;
        }
        // A comment mark is never part of a condition; refusing it keeps the rest of a text
        // from being read as something it is not.
        if (m_s.mid(m_i, 2) == u"--")
            return Result<Token>::failure(
                QStringLiteral("Недопустимый текст «--» в условии фильтра"));
        // A minus right after an operand subtracts; elsewhere it may start a number.
        const bool signedNumber = c == u'-' && !m_afterOperand && m_i + 1 < m_s.size() &&
                                  (m_s[m_i + 1].isDigit() || m_s[m_i + 1] == u'.');
        if (c.isDigit() || signedNumber ||
            (c == u'.' && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
            int j = m_i + 1;
            while (j < m_s.size() && (m_s[j].isDigit() || m_s[j] == u'.' || m_s[j] == u','))
                ++j;
            t.kind = Token::Number;
            t.text = m_s.mid(m_i, j - m_i).replace(u',', u'.');
            m_i = j;
            return t;
        }
        if (c.isLetter() || c == u'_') {
            int j = m_i + 1;
            while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == u'_'))
                ++j;
            t.kind = Token::Ident;
            t.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return t;
        }
        // The two-character signs come first; otherwise <= would be read as < and leave = behind.
        for (const char *op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
            const QString o = QString::fromLatin1(op);
            if (m_s.mid(m_i, o.size()) == o) {
                m_i += o.size();
                t.kind = Token::Op;
                t.text = o == u"!=" ? QStringLiteral("<>") : o;
                return t;
            }
        }
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/') {
            ++m_i;
            t.kind = Token::Arith;
            t.text = c;
            return t;
        }
        return Result<Token>::failure(
            QStringLiteral("Недопустимый символ «%1» в условии фильтра").arg(c));
    }

    // Only a reference: the text must outlive the lexer, as it does in parseFilter, where the
    // parser lives for one statement.
    const QString &m_s;
    int m_i = 0;
    bool m_afterOperand = false;
};

// One side of a comparison: its SQL with its own bound values, and what the comparison needs
// to know to bind the other side: a bare field gives its type to a text compared with it.
struct Operand
{
    QString sql;
    // Holds one value for each placeholder in sql, in the same order.
    QVariantList params;
    const FieldDef *field = nullptr; ///< the operand is this field alone
    bool text = false;               ///< the operand is a text literal alone (params[0])
    bool number = false;             ///< a number literal alone
    QString literal;                 ///< the literal as written
    bool null = false;               ///< NULL or BLANK
};

// Keeps one token of lookahead in m_tok: each grammar method starts on its first token and, on
// success, leaves m_tok on the first one it did not use. From loosest to tightest the order is or,
// and, not, comparison, + and -, * and /, unary minus.
class Parser
{
public:
    Parser(const QString &text, const TableDef &table)
        : m_lexer(text)
        , m_table(table)
    {}

    Result<FilterSql> parse()
    {
        if (Status s = advance(); !s)
            return Result<FilterSql>::failure(s.error());
        auto e = orExpr();
        if (!e)
            return e;
        // A complete condition may still be followed by something, as in Kol=1 2; ignoring the
        // rest would silently change what the filter means.
        if (m_tok.kind != Token::End)
            return fail(QStringLiteral("Лишний текст в условии фильтра: «%1»").arg(m_tok.text));
        return e;
    }

private:
    static Result<FilterSql> fail(const QString &msg) { return Result<FilterSql>::failure(msg); }
    static Result<Operand> failOperand(const QString &msg) { return Result<Operand>::failure(msg); }

    Status advance()
    {
        auto t = m_lexer.next();
        if (!t)
            return Status::failure(t.error());
        m_tok = *t;
        return {};
    }

    bool isWord(const char *w) const
    {
        return m_tok.kind == Token::Ident &&
               m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    Result<FilterSql> orExpr()
    {
        auto left = andExpr();
        if (!left)
            return left;
        FilterSql out = *left;
        // Each join is bracketed, so the SQL does not lean on the database's own precedence. With
        // integer fields, A=1 or B=2 and C=3 gives ("A"=? OR ("B"=? AND "C"=?)) with the values 1,
        // 2, 3.
        while (isWord("or")) {
            if (Status s = advance(); !s)
                return fail(s.error());
            auto right = andExpr();
            if (!right)
                return right;
            out.sql = u'(' + out.sql + QStringLiteral(" OR ") + right->sql + u')';
            out.params += right->params;
        }
        return out;
    }

    Result<FilterSql> andExpr()
    {
        auto left = notExpr();
        if (!left)
            return left;
        FilterSql out = *left;
        while (isWord("and")) {
            if (Status s = advance(); !s)
                return fail(s.error());
            auto right = notExpr();
            if (!right)
                return right;
            out.sql = u'(' + out.sql + QStringLiteral(" AND ") + right->sql + u')';
            out.params += right->params;
        }
        return out;
    }

    // Each "(" and "not" goes one call deeper; a text cannot be allowed to exhaust the stack.
    static constexpr int MaxDepth = 200;

    QString tooDeep() const
    {
        return QStringLiteral("Слишком глубокая вложенность скобок в условии фильтра "
                              "(не более %1)")
            .arg(MaxDepth);
    }

    Result<FilterSql> notExpr()
    {
        if (++m_depth > MaxDepth)
            return fail(tooDeep());
        auto e = notExprInner();
        --m_depth;
        return e;
    }

    Result<FilterSql> notExprInner()
    {
        if (isWord("not")) {
            if (Status s = advance(); !s)
                return fail(s.error());
            // Calling notExpr and not andExpr makes "not" bind tighter than "and": not A=1 and B=2
            // negates only the first comparison. The recursion also accepts a repeated "not".
            auto inner = notExpr();
            if (!inner)
                return inner;
            return FilterSql{QStringLiteral("(NOT ") + inner->sql + u')', inner->params};
        }
        if (m_tok.kind == Token::LParen) {
            // A bracket opens either a condition or a term of a comparison ("(Kol+1)>2"): the
            // condition is tried first and the term when the bracket is followed by arithmetic
            // or a comparison sign.
            const Lexer::State st = m_lexer.state();
            // The lexer already stands behind the bracket while m_tok still holds it, so both must
            // go back together for the second reading.
            const Token open = m_tok;
            auto inner = bracketedCondition();
            // A condition followed by a sign was really a term: (Paid)=true first parses as a lone
            // logical field, then the = shows that the bracket belongs to a comparison. In
            // (Kol+1)>2 the first try fails at the closing bracket, and the second gives
            // (("Kol"+?))>? with 1 and 2.
            if (inner && m_tok.kind != Token::Op && m_tok.kind != Token::Arith)
                return inner;
            m_lexer.restore(st);
            m_tok = open;
            auto cmp = comparison();
            // When both readings fail, the message of the first is reported; when only the second
            // fails, its own message is.
            if (!cmp && !inner)
                return inner;
            return cmp;
        }
        return comparison();
    }

    Result<FilterSql> bracketedCondition()
    {
        if (Status s = advance(); !s)
            return fail(s.error());
        auto inner = orExpr();
        if (!inner)
            return inner;
        if (m_tok.kind != Token::RParen)
            return fail(QStringLiteral("Не закрыта скобка в условии фильтра"));
        if (Status s = advance(); !s)
            return fail(s.error());
        return inner;
    }

    Result<FilterSql> comparison()
    {
        if (m_tok.kind != Token::Ident && m_tok.kind != Token::Number &&
            m_tok.kind != Token::Text && m_tok.kind != Token::LParen &&
            !(m_tok.kind == Token::Arith && m_tok.text == u"-"))
            return fail(QStringLiteral("Ожидается имя поля в условии фильтра"));
        auto left = sum();
        if (!left)
            return fail(left.error());
        // A logical field alone is a condition of its own.
        if (m_tok.kind != Token::Op) {
            // COALESCE makes an unset value count as false. Without it, "not Paid" would be NULL
            // for such a row and the row would be left out.
            if (left->field && left->field->type == FieldType::Logical)
                return FilterSql{
                    QStringLiteral("COALESCE(%1,0)<>0").arg(quoteIdentifier(left->field->name)),
                    {}};
            if (left->field)
                return fail(QStringLiteral("Ожидается знак сравнения после поля %1")
                                .arg(left->field->name));
            return fail(QStringLiteral("Ожидается знак сравнения в условии фильтра"));
        }
        const QString op = m_tok.text;
        if (Status s = advance(); !s)
            return fail(s.error());
        if (m_tok.kind == Token::End)
            return fail(QStringLiteral("Ожидается значение после %1 %2")
                            .arg(left->field ? left->field->name : left->literal, op));
        auto right = sum();
        if (!right)
            return fail(right.error());
        return compare(*left, op, *right);
    }

    // Binds a literal compared with a bare field by the field's type.
    Status bindBy(const FieldDef *f, Operand &literal) const
    {
        if (!f)
            return {};
        if (literal.text) {
            const QVariant v = toStored(literal.literal, f->type);
            // Without this check a mistyped value would be bound as null, and the comparison would
            // quietly match nothing.
            if (!v.isValid() && !literal.literal.isEmpty())
                return Status::failure(QStringLiteral("Неверное значение «%1» для поля %2")
                                           .arg(literal.literal, f->name));
            literal.params = {v};
        } else if (literal.number) {
            const double d = literal.literal.toDouble();
            // A text field gets the digits as a string, so leading zeros survive: Code=007 binds
            // 007 and not 7.
            QVariant v =
                f->type == FieldType::String ? QVariant(literal.literal) : toStored(d, f->type);
            // "Kol>2.5" on an integer field compares with the number as written.
            const bool integer = f->type == FieldType::SmallInt || f->type == FieldType::Integer ||
                                 f->type == FieldType::AutoInc;
            if (integer && v.isNull() && std::isfinite(d))
                v = d;
            literal.params = {v};
        }
        return {};
    }

    Result<FilterSql> compare(Operand left, const QString &op, Operand right)
    {
        const FieldDef *f = left.field;
        // In SQL a comparison with NULL is never true, so = and <> turn into IS NULL and IS NOT
        // NULL. The empty value may stand on either side: null=Kol gives the same SQL as Kol=null.
        // Ordering signs have no meaning here and are refused.
        if (right.null || left.null) {
            const Operand &other = right.null ? left : right;
            if (op == u"=")
                return FilterSql{other.sql + QStringLiteral(" IS NULL"), other.params};
            if (op == u"<>")
                return FilterSql{other.sql + QStringLiteral(" IS NOT NULL"), other.params};
            return fail(QStringLiteral("С пустым значением сравнивают только = и <>"));
        }
        // An asterisk at the end of the text after = asks for a prefix search, with the text field
        // on the left: Name='50%*' binds 50\%% to LIKE, where only the last % is a wildcard. This
        // has to come before bindBy, which would take the asterisk as part of the value.
        if (f && right.text && (f->type == FieldType::String || f->type == FieldType::Memo) &&
            op == u"=" && right.literal.endsWith(u'*')) {
            const QString prefix = right.literal.chopped(1);
            return FilterSql{left.sql + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                             {QString(escapeLike(prefix) + u'%')}};
        }
        // Binding goes both ways, so Kol>'5' and '5'<Kol convert the text alike. Two fields, or a
        // literal against a computed term, pass through unchanged.
        if (Status s = bindBy(f, right); !s)
            return fail(s.error());
        if (Status s = bindBy(right.field, left); !s)
            return fail(s.error());
        QVariantList params = left.params + right.params;
        // As with a lone logical field, unset counts as false: Paid=false gives
        // COALESCE("Paid",0)=? with 0 and finds NULL rows too.
        if (f && f->type == FieldType::Logical && (op == u"=" || op == u"<>"))
            return FilterSql{QStringLiteral("COALESCE(%1,0)%2").arg(left.sql, op) + right.sql,
                             params};
        return FilterSql{left.sql + op + right.sql, params};
    }

    Result<Operand> sum()
    {
        auto left = product();
        if (!left)
            return left;
        // The loop groups from the left, as subtraction needs: 7-2-1 gives ((?-?)-?), which is 4,
        // while grouping from the right would give 6. product does the same for division.
        while (m_tok.kind == Token::Arith && (m_tok.text == u"+" || m_tok.text == u"-")) {
            const QString op = m_tok.text;
            if (Status s = advance(); !s)
                return failOperand(s.error());
            auto right = product();
            if (!right)
                return right;
            left = combine(*left, op, *right);
        }
        return left;
    }

    Result<Operand> product()
    {
        auto left = unary();
        if (!left)
            return left;
        while (m_tok.kind == Token::Arith && (m_tok.text == u"*" || m_tok.text == u"/")) {
            const QString op = m_tok.text;
            if (Status s = advance(); !s)
                return failOperand(s.error());
            auto right = unary();
            if (!right)
                return right;
            left = combine(*left, op, *right);
        }
        return left;
    }

    static Operand combine(const Operand &l, const QString &op, const Operand &r)
    {
        // The result is marked neither as a field nor as a literal, so bindBy leaves its values as
        // they are and no single field's type is forced on a computed term.
        Operand o;
        o.sql = u'(' + l.sql + op + r.sql + u')';
        o.params = l.params + r.params;
        return o;
    }

    Result<Operand> unary()
    {
        if (m_tok.kind == Token::Arith && m_tok.text == u"-") {
            if (Status s = advance(); !s)
                return failOperand(s.error());
            auto inner = primary();
            if (!inner)
                return inner;
            Operand o;
            // The bracket keeps two minuses apart: 1 - -Kol gives (?-(-"Kol")). Without it the SQL
            // would contain --, which starts a comment.
            o.sql = QStringLiteral("(-") + inner->sql + u')';
            o.params = inner->params;
            return o;
        }
        return primary();
    }

    Result<Operand> primary()
    {
        Operand o;
        if (m_tok.kind == Token::LParen) {
            if (m_depth + 1 > MaxDepth)
                return failOperand(tooDeep());
            if (Status s = advance(); !s)
                return failOperand(s.error());
            ++m_depth;
            auto inner = sum();
            --m_depth;
            if (!inner)
                return inner;
            if (m_tok.kind != Token::RParen)
                return failOperand(QStringLiteral("Не закрыта скобка в условии фильтра"));
            if (Status s = advance(); !s)
                return failOperand(s.error());
            o.sql = u'(' + inner->sql + u')';
            o.params = inner->params;
            return o;
        }
        if (m_tok.kind == Token::Text) {
            o.sql = QStringLiteral("?");
            o.params = {m_tok.text};
            o.text = true;
            o.literal = m_tok.text;
        } else if (m_tok.kind == Token::Number) {
            bool ok = false;
            const double d = m_tok.text.toDouble(&ok);
            if (!ok)
                return failOperand(
                    QStringLiteral("Неверное число «%1» в условии фильтра").arg(m_tok.text));
            o.sql = QStringLiteral("?");
            o.params = {d};
            o.number = true;
            o.literal = m_tok.text;
        } else if (isWord("null") || isWord("blank")) {
            o.null = true;
        } else if (isWord("true") || isWord("false")) {
            o.sql = QStringLiteral("?");
            // Bound as the integer 1 or 0 to match the COALESCE form that compare builds for
            // logical fields.
            o.params = {qlonglong(isWord("true") ? 1 : 0)};
        } else if (m_tok.kind == Token::Ident) {
            // The word must name a field of the table; its SQL then uses the spelling of the
            // definition, not the one typed.
            const FieldDef *f = m_table.field(m_tok.text);
            if (!f)
                return failOperand(QStringLiteral("Поле %1 не найдено в таблице %2")
                                       .arg(m_tok.text, m_table.name));
            o.sql = quoteIdentifier(f->name);
            o.field = f;
            o.literal = f->name;
        } else {
            return failOperand(QStringLiteral("Ожидается значение в условии фильтра"));
        }
        if (Status s = advance(); !s)
            return failOperand(s.error());
        return o;
    }

    Lexer m_lexer;
    const TableDef &m_table;
    Token m_tok;
    // Shared by notExpr and primary, so nested conditions and nested terms count toward the same
    // limit.
    int m_depth = 0;
};

} // namespace

Result<FilterSql> parseFilter(const QString &text, const TableDef &table)
{
    // A blank text means no condition: the result is an empty FilterSql and not an error.
    if (text.trimmed().isEmpty())
        return FilterSql{};
    return Parser(text, table).parse();
}

} // namespace kestrel::engine
