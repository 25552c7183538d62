/*
 * Turns a laid-out document into text that can be compared as a string. pageModelText() goes page
 * by page, has itemLine() describe each item, sorts those lines by position and joins them. The
 * small helpers give each property one fixed spelling, so equal properties produce equal text.
 */
#include "reports/pagemodel.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrel::reports {

namespace {

QString mm(double value)
{
    // Rounding first keeps "-0.0" out of the text.
    const double rounded = std::round(value * 10.0) / 10.0;
    // -0.04 rounds to -0.0, which the comparison with zero turns into a plain 0.0.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 1);
}

QString kindName(DocumentItem::Kind kind)
{
    switch (kind) {
    case DocumentItem::Kind::Text:
        return QStringLiteral("text");
    case DocumentItem::Kind::RichText:
        return QStringLiteral("rich");
    case DocumentItem::Kind::Line:
        return QStringLiteral("line");
    case DocumentItem::Kind::Rect:
        return QStringLiteral("rect");
    case DocumentItem::Kind::Image:
        return QStringLiteral("image");
    }
    return QStringLiteral("?");
}

QString fontText(const QFont &font)
{
    QString flags;
    if (font.bold())
        flags += u'b';
    if (font.italic())
        flags += u'i';
    if (font.underline())
        flags += u'u';
    // Four significant digits print 13 as "13" and 10.5 as "10.5".
    QString out = font.family() + u' ' + QString::number(font.pointSizeF(), 'g', 4);
    if (!flags.isEmpty())
        out += u' ' + flags;
    return out;
}

// Left is the fallback for the horizontal letter, and vertical centring adds no letter:
// Qt::AlignHCenter with Qt::AlignTop gives "CT", Qt::AlignVCenter alone gives "L".
QString alignmentText(int alignment)
{
    QString out;
    out += (alignment & Qt::AlignHCenter) ? u'C' : (alignment & Qt::AlignRight) ? u'R' : u'L';
    if (alignment & Qt::AlignTop)
        out += u'T';
    else if (alignment & Qt::AlignBottom)
        out += u'B';
    return out;
}

// A solid fill adds nothing; a style without a name here prints its number, so two different
// styles still read differently.
QString patternText(Qt::BrushStyle style)
{
    switch (style) {
    case Qt::SolidPattern:
        return {};
    case Qt::HorPattern:
        return QStringLiteral(" hor");
    case Qt::VerPattern:
        return QStringLiteral(" ver");
    case Qt::CrossPattern:
        return QStringLiteral(" cross");
    case Qt::BDiagPattern:
        return QStringLiteral(" bdiag");
    case Qt::FDiagPattern:
        return QStringLiteral(" fdiag");
    case Qt::DiagCrossPattern:
        return QStringLiteral(" diagcross");
    default:
        return QStringLiteral(" pattern%1").arg(int(style));
    }
}

QString oneLine(QString text)
{
    // Backslashes are doubled first; done later, this would also double those written for line
    // breaks. A typed backslash and n thus stays distinct from a real break, and CR LF reads the
    // same as LF.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(QChar::LineSeparator, QStringLiteral("\\n"));
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\\n"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QString());
    return text;
}

QString itemText(const DocumentItem &item)
{
    if (item.kind != DocumentItem::Kind::RichText)
        return item.text;
    // Rich text is held as HTML; the document parses it so that the visible characters are printed
    // instead of tags.
    QTextDocument doc;
    doc.setHtml(item.text);
    return doc.toPlainText();
}

QString itemLine(int page, const DocumentItem &item)
{
    const QRectF &r = item.rect;
    QString line = QString::number(page) + u' ' + kindName(item.kind) + u' ' + mm(r.left()) + u' ' +
                   mm(r.top()) + u' ' + mm(r.width()) + u' ' + mm(r.height());
    switch (item.kind) {
    case DocumentItem::Kind::Text:
    case DocumentItem::Kind::RichText:
        line += QStringLiteral(" | ") + fontText(item.font) + QStringLiteral(" | ") +
                alignmentText(item.alignment) +
                (item.wordWrap ? QStringLiteral(" wrap") : QString());
        break;
    case DocumentItem::Kind::Line:
        line += QStringLiteral(" | w") + mm(item.penWidth);
        break;
    case DocumentItem::Kind::Rect:
        line += QStringLiteral(" | w") + mm(item.penWidth);
        if (item.fill.isValid())
            line += QStringLiteral(" fill ") + item.fill.name() + patternText(item.fillStyle);
        break;
    case DocumentItem::Kind::Image:
        line += QStringLiteral(" | %1x%2 px").arg(item.image.width()).arg(item.image.height());
        break;
    }
    // Black is the unstated default, so a line without a colour part is black.
    if (item.color != QColor(Qt::black))
        line += QStringLiteral(" colour ") + item.color.name();
    // The text goes last, since it may itself hold the " | " separator.
    if (item.kind == DocumentItem::Kind::Text || item.kind == DocumentItem::Kind::RichText)
        line += QStringLiteral(" | ") + oneLine(itemText(item));
    return line;
}

} // namespace

QString pageModelText(const Document &document)
{
    QString out;
    if (!document.title().isEmpty())
        out += QStringLiteral("title ") + oneLine(document.title()) + u'\n';
    for (int p = 0; p < document.pageCount(); ++p) {
        const Document::Page &page = document.page(p);
        out += QStringLiteral("page %1 %2x%3\n")
                   .arg(p + 1)
                   .arg(mm(page.sizeMm.width()), mm(page.sizeMm.height()));
        struct Entry
        {
            double top;
            double left;
            QString line;
        };
        std::vector<Entry> entries;
        entries.reserve(static_cast<std::size_t>(page.items.size()));
        // Positions are sorted at the printed precision of 0.1 mm. Items at top 20.01, left 50 and
        // top 20.04, left 10 share the top key 200, so the one at left 10 comes first although it
        // lies slightly lower.
        for (const DocumentItem &item : page.items)
            entries.push_back({std::round(item.rect.top() * 10.0),
                               std::round(item.rect.left() * 10.0), itemLine(p + 1, item)});
        // Items at one place sort by their text, so the order of declaration never shows.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.top != b.top)
                return a.top < b.top;
            if (a.left != b.left)
                return a.left < b.left;
            // Entries that tie even here have identical lines, so the unstable sort cannot change
            // the output.
            return a.line < b.line;
        });
        for (const Entry &e : entries)
            out += e.line + u'\n';
    }
    return out;
}

} // namespace kestrel::reports
