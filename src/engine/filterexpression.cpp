#include "filterexpression.h"

#include "value.h"

#include <cmath>

namespace kestrel::engine {

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

namespace {

struct Token
{
    enum Kind { End, Ident, Text, Number, Op, LParen, RParen } kind = End;
    QString text;
    int pos = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s)
        : m_s(s)
    {}

    Result<Token> next()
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
        if (c.isDigit() ||
            ((c == u'-' || c == u'.') && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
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
        for (const char *op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
            const QString o = QString::fromLatin1(op);
            if (m_s.mid(m_i, o.size()) == o) {
                m_i += o.size();
                t.kind = Token::Op;
                t.text = o == u"!=" ? QStringLiteral("<>") : o;
                return t;
            }
        }
        return Result<Token>::failure(
            QStringLiteral("Недопустимый символ «%1» в условии фильтра").arg(c));
    }

private:
    const QString &m_s;
    int m_i = 0;
};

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
        if (m_tok.kind != Token::End)
            return fail(QStringLiteral("Лишний текст в условии фильтра: «%1»").arg(m_tok.text));
        e->params = m_params;
        return e;
    }

private:
    static Result<FilterSql> fail(const QString &msg) { return Result<FilterSql>::failure(msg); }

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
        QString sql = left->sql;
        while (isWord("or")) {
            if (Status s = advance(); !s)
                return fail(s.error());
            auto right = andExpr();
            if (!right)
                return right;
            sql = u'(' + sql + QStringLiteral(" OR ") + right->sql + u')';
        }
        return FilterSql{sql, {}};
    }

    Result<FilterSql> andExpr()
    {
        auto left = notExpr();
        if (!left)
            return left;
        QString sql = left->sql;
        while (isWord("and")) {
            if (Status s = advance(); !s)
                return fail(s.error());
            auto right = notExpr();
            if (!right)
                return right;
            sql = u'(' + sql + QStringLiteral(" AND ") + right->sql + u')';
        }
        return FilterSql{sql, {}};
    }

    // Each "(" and "not" goes one call deeper; a text cannot be allowed to exhaust the stack.
    static constexpr int MaxDepth = 200;

    Result<FilterSql> notExpr()
    {
        if (++m_depth > MaxDepth)
            return fail(QStringLiteral("Слишком глубокая вложенность скобок в условии фильтра "
                                       "(не более %1)")
                            .arg(MaxDepth));
        auto e = notExprInner();
        --m_depth;
        return e;
    }

    Result<FilterSql> notExprInner()
    {
        if (isWord("not")) {
            if (Status s = advance(); !s)
                return fail(s.error());
            auto inner = notExpr();
            if (!inner)
                return inner;
            return FilterSql{QStringLiteral("(NOT ") + inner->sql + u')', {}};
        }
        if (m_tok.kind == Token::LParen) {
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
        return comparison();
    }

    Result<FilterSql> comparison()
    {
        if (m_tok.kind != Token::Ident)
            return fail(QStringLiteral("Ожидается имя поля в условии фильтра"));
        const FieldDef *f = m_table.field(m_tok.text);
        if (!f)
            return fail(
                QStringLiteral("Поле %1 не найдено в таблице %2").arg(m_tok.text, m_table.name));
        const QString col = quoteIdentifier(f->name);
        if (Status s = advance(); !s)
            return fail(s.error());
        // A logical field alone is a condition of its own.
        if (m_tok.kind != Token::Op) {
            if (f->type == FieldType::Logical)
                return FilterSql{QStringLiteral("COALESCE(%1,0)<>0").arg(col), {}};
            return fail(QStringLiteral("Ожидается знак сравнения после поля %1").arg(f->name));
        }
        const QString op = m_tok.text;
        if (Status s = advance(); !s)
            return fail(s.error());

        if (isWord("null") || isWord("blank")) {
            if (Status s = advance(); !s)
                return fail(s.error());
            if (op == u"=")
                return FilterSql{col + QStringLiteral(" IS NULL"), {}};
            if (op == u"<>")
                return FilterSql{col + QStringLiteral(" IS NOT NULL"), {}};
            return fail(QStringLiteral("С пустым значением сравнивают только = и <>"));
        }

        QVariant value;
        if (m_tok.kind == Token::Text) {
            QString text = m_tok.text;
            if ((f->type == FieldType::String || f->type == FieldType::Memo) && op == u"=" &&
                text.endsWith(u'*')) {
                text.chop(1);
                m_params.append(QString(escapeLike(text) + u'%'));
                if (Status s = advance(); !s)
                    return fail(s.error());
                return FilterSql{col + QStringLiteral(" LIKE ? ESCAPE '\\'"), {}};
            }
            value = toStored(text, f->type);
            if (!value.isValid() && !text.isEmpty())
                return fail(
                    QStringLiteral("Неверное значение «%1» для поля %2").arg(text, f->name));
        } else if (m_tok.kind == Token::Number) {
            bool ok = false;
            const double d = m_tok.text.toDouble(&ok);
            if (!ok)
                return fail(
                    QStringLiteral("Неверное число «%1» в условии фильтра").arg(m_tok.text));
            value = toStored(d, f->type == FieldType::String ? FieldType::Float : f->type);
            if (f->type == FieldType::String)
                value = m_tok.text;
            // "Kol>2.5" on an integer field compares with the number as written.
            const bool integer = f->type == FieldType::SmallInt || f->type == FieldType::Integer ||
                                 f->type == FieldType::AutoInc;
            if (integer && value.isNull() && std::isfinite(d))
                value = d;
        } else if (isWord("true") || isWord("false")) {
            value = qlonglong(isWord("true") ? 1 : 0);
        } else {
            return fail(QStringLiteral("Ожидается значение после %1 %2").arg(f->name, op));
        }
        if (Status s = advance(); !s)
            return fail(s.error());
        m_params.append(value);
        if (f->type == FieldType::Logical && (op == u"=" || op == u"<>"))
            return FilterSql{QStringLiteral("COALESCE(%1,0)%2?").arg(col, op), {}};
        return FilterSql{col + op + u'?', {}};
    }

    Lexer m_lexer;
    const TableDef &m_table;
    Token m_tok;
    QVariantList m_params;
    int m_depth = 0;
};

} // namespace

Result<FilterSql> parseFilter(const QString &text, const TableDef &table)
{
    if (text.trimmed().isEmpty())
        return FilterSql{};
    return Parser(text, table).parse();
}

} // namespace kestrel::engine
