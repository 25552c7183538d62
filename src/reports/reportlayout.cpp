/*
 * Turns a report and its rows into a Document of placed items in one pass over the source.
 * compileAll() first resolves band texts into segments that refer to fields and accumulators by
 * index. run() then opens a page and, row by row, prints the detail, remembers field values, moves
 * the source on and compares group keys to close and open groups. Flowing bands go through
 * makeRoom() and emitBand(), which share the cursor y, the column offset and the page limit. State
 * is not reset after run(), so each layout needs its own ReportLayout.
 */
#include "reports/reportlayout.h"

#include "base/moneytext.h"
#include "reports/report.h"
#include "reports/reportsource.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextDocument>

#include <deque>
#include <vector>

namespace kestrel::reports {

namespace {

// Stands for the page count in texts until the last page is known.
const QChar kPageCountMarker(0xE000);
// Text is measured on a fine grid, about 23.6 pixels to the millimetre, to keep rounding of glyph
// sizes small.
const double kMeasureDpi = 600.0;
// Tolerance in millimetres for comparing edges, since positions are sums of doubles and seldom
// meet exactly.
const double kEpsilon = 0.01;

enum class SegmentKind { Literal, Field, Sum, Count, Page, PageCount, Date, Time };

// One piece of an element's text. The indexes stay -1 where the kind does not use them.
struct Segment
{
    SegmentKind kind = SegmentKind::Literal;
    QString text;
    int field = -1;
    int accumulator = -1;
    // Which running total to show: 0 for the whole report, 1 to groupCount for the groups from the
    // outermost, pageLevel for the page.
    int level = 0;
};

// An element with its text already parsed. Field names and expressions are read once in compile(),
// while label text and visibility are read from the element when the band prints, so the report
// must outlive the layout.
struct CompiledElement
{
    const ReportElement *element = nullptr;
    std::vector<Segment> segments;
    bool hasPageCount = false;
};

struct CompiledBand
{
    const ReportBand *band = nullptr;
    std::vector<CompiledElement> elements;
    std::vector<CompiledBand *> children;
    /// The rows its fields read: the report's source, or a sub-detail's.
    ReportSource *rowSource = nullptr;
    // Set for group footers and the summary, which print after the source has moved on: their
    // fields come from the remembered row.
    bool snapshot = false;
    // Lets bandHeight() skip all text measuring for a band without a visible stretching element.
    bool hasStretch = false;
};

struct CompiledSubDetail
{
    const ReportSubDetail *subDetail = nullptr;
    CompiledBand *header = nullptr;
    CompiledBand *detail = nullptr;
    CompiledBand *footer = nullptr;
};

// A field by name. When `calculated` is set it is used instead of the source, which is how a
// calculated field hides a source field. It points into the report's list, so no calculated field
// may be added during the layout.
struct FieldRef
{
    QString name;
    const Report::CalculatedField *calculated = nullptr;
};

// Items start as copies of one prototype: copying shares its font and image, while
// constructing them afresh would resolve the application font for every item.
const DocumentItem &itemPrototype()
{
    static const DocumentItem prototype;
    return prototype;
}

QImage &measureDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        // An image takes its resolution in dots per metre, so the dots per inch are divided by the
        // metres in an inch: 600 / 0.0254 gives 23622.
        img.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return img;
    }();
    return image;
}

} // namespace

struct ReportLayout::Impl
{
    Report &report;
    ReportSource *source = nullptr;
    Document doc;
    QSizeF pageSize;
    int groupCount = 0;
    // The level after the innermost group. With two groups, level 0 is the report, 1 the outer
    // group, 2 the inner group and 3 the page.
    int pageLevel = 0;

    std::vector<FieldRef> fields;
    std::vector<int> sumFields; // accumulator -> field
    // Indexed by accumulator, then by level; `counts` has the same levels.
    std::vector<std::vector<double>> sums;
    std::vector<long long> counts;
    // Only the fields that snapshot bands show, so that the other fields need not be copied after
    // every row.
    std::vector<int> snapshotFields;
    std::vector<QVariant> snapshot;
    bool snapshotValid = false;
    std::vector<int> groupKeyFields;

    // A deque because compile() hands out pointers to its entries while it goes on adding more; a
    // vector would move them.
    std::deque<CompiledBand> bandPool;
    CompiledBand *title = nullptr;
    CompiledBand *pageHeader = nullptr;
    CompiledBand *columnHeader = nullptr;
    CompiledBand *detail = nullptr;
    CompiledBand *summary = nullptr;
    CompiledBand *pageFooter = nullptr;
    std::vector<CompiledBand *> groupHeaders;
    std::vector<CompiledBand *> groupFooters;
    std::vector<CompiledSubDetail> subDetails;

    // Detail columns: the column the flow is in and, across first, the row of cells.
    int columnCount = 1;
    bool acrossFirst = false;
    // Distance between the left edges of neighbouring columns: the column width plus the spacing.
    double columnStride = 0.0;
    int column = 0;
    double xOffset = 0.0;
    double rowTop = 0.0;
    double rowHeight = 0.0;
    // While set, makeRoom() does nothing, so a cell is never torn from its row of cells.
    bool inCell = false;

    int pageIndex = -1;
    int pageNumber = 0;
    double y = 0.0;
    // Where the flow starts below the headings of the page. A cursor still here means that nothing
    // has been printed in the column yet.
    double bodyTop = 0.0;
    // The lowest position the flow may reach: above the bottom margin and the page footer.
    double limit = 0.0;
    // Page index and item index of each text that holds the page count marker.
    std::vector<std::pair<int, int>> pageCountItems;
    QString dateText;
    QString timeText;

    QLocale locale;
    bool stopped = false; ///< the report's progress asked to stop

    explicit Impl(Report &r)
        : report(r)
        , source(r.source())
        , locale(r.locale())
    {}

    // Gives the index of a field, adding it on first use. New names may come only during
    // compileAll(), because `snapshot` is sized to the list at its end.
    int fieldIndex(const QString &name)
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].name == name)
                return static_cast<int>(i);
        }
        fields.push_back({name, report.calculatedField(name)});
        return static_cast<int>(fields.size()) - 1;
    }

    // Elements that sum the same field share one accumulator and differ only in the level they
    // read.
    int accumulatorFor(int field)
    {
        for (std::size_t i = 0; i < sumFields.size(); ++i) {
            if (sumFields[i] == field)
                return static_cast<int>(i);
        }
        sumFields.push_back(field);
        return static_cast<int>(sumFields.size()) - 1;
    }

    int levelFor(const ReportElement &e, int bandLevel) const
    {
        switch (e.scope()) {
        case ReportElement::Scope::Report:
            return 0;
        case ReportElement::Scope::Page:
            return pageLevel;
        case ReportElement::Scope::Group:
            if (groupCount == 0)
                return 0;
            // A group index beyond the last one falls back to the innermost: with two groups, 5
            // becomes min(5, 1) + 1, which is level 2.
            if (e.scopeGroup() >= 0)
                return std::min(e.scopeGroup(), groupCount - 1) + 1;
            // A band outside the groups, such as the detail at level 0 or a page header at
            // pageLevel, gets the innermost group.
            return (bandLevel >= 1 && bandLevel <= groupCount) ? bandLevel : groupCount;
        case ReportElement::Scope::Auto:
            break;
        }
        return bandLevel;
    }

    // Splits an expression into literal text and terms. "Page [PAGE] of [PAGECOUNT]" gives the
    // literal "Page ", a Page segment, the literal " of " and a PageCount segment. Keywords match
    // in any case, and a term that is no keyword is taken as a field name.
    std::vector<Segment> parseExpression(const QString &text, int level, bool &hasPageCount)
    {
        std::vector<Segment> out;
        QString literal;
        auto flush = [&] {
            if (!literal.isEmpty()) {
                Segment s;
                s.text = literal;
                out.push_back(s);
                literal.clear();
            }
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != QLatin1Char('[')) {
                literal += c;
                continue;
            }
            // The second bracket is skipped and the rest read as plain text, so "[[A]" prints
            // "[A]".
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
                literal += c;
                ++i;
                continue;
            }
            const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
            // Without a closing bracket the rest of the text, bracket included, prints as written.
            if (close < 0) {
                literal += text.mid(i);
                break;
            }
            const QString term = text.mid(i + 1, close - i - 1).trimmed();
            const QString upper = term.toUpper();
            i = close;
            flush();
            Segment s;
            s.level = level;
            if (upper.startsWith(QLatin1String("SUM(")) && upper.endsWith(QLatin1Char(')'))) {
                s.kind = SegmentKind::Sum;
                // Cut from `term` and not from `upper`, to keep the case of the field name. For
                // "SUM(Qty)", 8 characters long, mid(4, 3) gives "Qty".
                s.field = fieldIndex(term.mid(4, term.size() - 5).trimmed());
                s.accumulator = accumulatorFor(s.field);
            } else if (upper == QLatin1String("COUNT") || upper == QLatin1String("LINE")) {
                // Both read the same counter. accumulate() runs before a detail row is emitted, so
                // on that row the count already includes it and serves as the line number.
                s.kind = SegmentKind::Count;
            } else if (upper == QLatin1String("PAGE")) {
                s.kind = SegmentKind::Page;
            } else if (upper == QLatin1String("PAGECOUNT")) {
                s.kind = SegmentKind::PageCount;
                hasPageCount = true;
            } else if (upper == QLatin1String("DATE")) {
                s.kind = SegmentKind::Date;
            } else if (upper == QLatin1String("TIME")) {
                s.kind = SegmentKind::Time;
            } else {
                s.kind = SegmentKind::Field;
                s.field = fieldIndex(term);
            }
            out.push_back(s);
        }
        flush();
        return out;
    }

    // Prepares a band and its children for printing. Children take over the level, the snapshot
    // flag and the row source of their parent.
    CompiledBand *compile(const ReportBand &band, int level, bool snapshotBand,
                          ReportSource *rowSource)
    {
        bandPool.emplace_back();
        CompiledBand *cb = &bandPool.back();
        cb->band = &band;
        cb->snapshot = snapshotBand;
        cb->rowSource = rowSource;
        for (const ReportElement &e : band.elements()) {
            CompiledElement ce;
            ce.element = &e;
            const int elementLevel = levelFor(e, level);
            if (e.kind() == ReportElement::Kind::Field) {
                Segment s;
                s.kind = SegmentKind::Field;
                s.field = fieldIndex(e.text());
                ce.segments.push_back(s);
            } else if (e.kind() == ReportElement::Kind::Expression) {
                ce.segments = parseExpression(e.text(), elementLevel, ce.hasPageCount);
            }
            // Sums and counts need no snapshot: they still hold the ended group's totals when its
            // footer prints, as openGroups() clears them only afterwards.
            if (snapshotBand) {
                for (const Segment &s : ce.segments) {
                    if (s.kind == SegmentKind::Field &&
                        std::find(snapshotFields.begin(), snapshotFields.end(), s.field) ==
                            snapshotFields.end())
                        snapshotFields.push_back(s.field);
                }
            }
            if (e.stretch() && e.isVisible())
                cb->hasStretch = true;
            cb->elements.push_back(std::move(ce));
        }
        for (const auto &child : band.children())
            cb->children.push_back(compile(*child, level, snapshotBand, rowSource));
        return cb;
    }

    void compileAll()
    {
        groupCount = report.groupCount();
        pageLevel = groupCount + 1;
        // Page header and footer are compiled at pageLevel, so their sums and counts cover the
        // page unless an element sets another scope.
        pageHeader = compile(report.pageHeader(), pageLevel, false, source);
        title = compile(report.titleBand(), 0, false, source);
        columnHeader = compile(report.columnHeader(), 0, false, source);
        detail = compile(report.detail(), 0, false, source);
        for (int g = 0; g < groupCount; ++g) {
            groupHeaders.push_back(compile(report.group(g).header(), g + 1, false, source));
            groupFooters.push_back(compile(report.group(g).footer(), g + 1, true, source));
            groupKeyFields.push_back(fieldIndex(report.group(g).keyField()));
        }
        for (int i = 0; i < report.subDetailCount(); ++i) {
            const ReportSubDetail &sub = report.subDetail(i);
            // Fields of a sub-detail share the common name list; the band's row source decides
            // where the value is read from.
            ReportSource *rows = sub.source();
            subDetails.push_back({&sub, compile(sub.header(), 0, false, rows),
                                  compile(sub.detail(), 0, false, rows),
                                  compile(sub.footer(), 0, false, rows)});
        }
        summary = compile(report.summary(), 0, true, source);
        pageFooter = compile(report.pageFooter(), pageLevel, false, source);
        // The tables can be sized only now, when every band has added its fields and accumulators.
        sums.assign(sumFields.size(), std::vector<double>(static_cast<std::size_t>(pageLevel) + 1));
        counts.assign(static_cast<std::size_t>(pageLevel) + 1, 0);
        snapshot.assign(fields.size(), QVariant());
    }

    // Reads a field from the current row of `rows`. No source, or one at its end, gives an invalid
    // QVariant. A calculated field is given the band's own rows, which for a sub-detail are the
    // sub-detail's.
    QVariant liveValue(int field, const ReportSource *rows) const
    {
        if (!rows || rows->eof())
            return QVariant();
        const FieldRef &ref = fields[static_cast<std::size_t>(field)];
        return ref.calculated ? (*ref.calculated)(*rows) : rows->value(ref.name);
    }

    QVariant liveValue(int field) const { return liveValue(field, source); }

    QVariant value(int field, const CompiledBand *cb) const
    {
        // Before the first row has been remembered, as in the summary of an empty report, the
        // value is read live.
        if (cb->snapshot && snapshotValid)
            return snapshot[static_cast<std::size_t>(field)];
        return liveValue(field, cb->rowSource);
    }

    bool shouldPrint(const CompiledBand *cb) const
    {
        if (!cb->band->isActive())
            return false;
        // Without a row source there is nothing to test the condition on, and the band prints.
        if (cb->band->printIf() && cb->rowSource)
            return cb->band->printIf()(*cb->rowSource);
        return true;
    }

    QString elementText(const CompiledElement &ce, const CompiledBand *cb) const
    {
        const ReportElement &e = *ce.element;
        if (e.kind() == ReportElement::Kind::Label)
            return e.text();
        QString text;
        for (const Segment &s : ce.segments) {
            switch (s.kind) {
            case SegmentKind::Literal:
                text += s.text;
                break;
            case SegmentKind::Field:
                text += e.format().format(value(s.field, cb), locale);
                break;
            case SegmentKind::Sum:
                text += e.format().formatNumber(sums[static_cast<std::size_t>(s.accumulator)]
                                                    [static_cast<std::size_t>(s.level)],
                                                locale);
                break;
            case SegmentKind::Count:
                text += QString::number(counts[static_cast<std::size_t>(s.level)]);
                break;
            case SegmentKind::Page:
                text += QString::number(pageNumber);
                break;
            case SegmentKind::PageCount:
                // The marker stands in the text until run() knows the number of pages.
                text += kPageCountMarker;
                break;
            case SegmentKind::Date:
                text += dateText;
                break;
            case SegmentKind::Time:
                text += timeText;
                break;
            }
        }
        // Applied to the finished text as a whole, not to each term.
        if (e.zeroBlank())
            text = zeroBlank(text);
        return text;
    }

    // Height in millimetres that the element's text needs when wrapped to the element's width, for
    // the stretching of its band.
    double measuredHeight(const CompiledElement &ce, const CompiledBand *cb) const
    {
        const ReportElement &e = *ce.element;
        const double pxPerMm = kMeasureDpi / 25.4;
        const double widthPx = e.rect().width() * pxPerMm;
        if (e.kind() == ReportElement::Kind::RichText) {
            QTextDocument textDoc;
            // Makes the document resolve point sizes at the measuring resolution, the same one
            // widthPx is given in.
            textDoc.documentLayout()->setPaintDevice(&measureDevice());
            textDoc.setDefaultFont(e.font());
            textDoc.setHtml(e.text());
            // The default document margin would take away from the width and add to the height.
            textDoc.setDocumentMargin(0);
            textDoc.setTextWidth(widthPx);
            return textDoc.size().height() / pxPerMm;
        }
        const QString text = elementText(ce, cb);
        if (text.isEmpty())
            return e.rect().height();
        // The renderer draws a plain text inside the box less its padding: wrap at that width.
        const double textWidthPx = widthPx - 2 * kTextPaddingMm * pxPerMm;
        QFontMetricsF metrics(e.font(), &measureDevice());
        // The very tall rectangle leaves the height free, so only the width makes the text wrap.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, textWidthPx, 1e7),
                                                   Qt::TextWordWrap | e.alignment(), text);
        return std::max(e.rect().height(), bounds.height() / pxPerMm);
    }

    // The height the band needs for this row. A band 8 mm high whose stretching text starts at 1
    // mm and wraps to 12 mm becomes 13 mm high; a text that fits leaves the 8 mm.
    double bandHeight(const CompiledBand *cb) const
    {
        double h = cb->band->layoutHeight();
        if (!cb->hasStretch)
            return h;
        for (const CompiledElement &ce : cb->elements) {
            const ReportElement &e = *ce.element;
            if (e.stretch() && e.isVisible())
                h = std::max(h, e.rect().top() + measuredHeight(ce, cb));
        }
        return h;
    }

    Document::Page &page() { return doc.page(pageIndex); }

    void addFrameLine(double x1, double y1, double x2, double y2, double width, const QColor &color)
    {
        DocumentItem item = itemPrototype();
        item.kind = DocumentItem::Kind::Line;
        item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        item.penWidth = width;
        item.color = color;
        page().items.append(item);
    }

    void emitBand(const CompiledBand *cb, double height, double top)
    {
        const double left = report.pageSetup().marginLeft + xOffset;
        emitBandAt(cb, height, top, left, false);
        // The second half reuses the measured height, so both halves stay level.
        if (report.sideBySideOffset() > 0.0)
            emitBandAt(cb, height, top, left + report.sideBySideOffset(), true);
    }

    void emitBandAt(const CompiledBand *cb, double height, double top, double left, bool secondHalf)
    {
        const double designHeight = cb->band->layoutHeight();
        // How much the band has grown through stretching; 0 for a band at its design height.
        const double delta = height - designHeight;
        for (const CompiledElement &ce : cb->elements) {
            const ReportElement &e = *ce.element;
            if (!e.isVisible() || (secondHalf && e.firstHalfOnly()))
                continue;
            QRectF rect = e.rect().translated(left, top);
            // Cells that reach the bottom of the band grow with it, so that the frames of a row
            // still end on one line. In a band grown from 8 to 13 mm, a cell from 0 to 8 becomes
            // 13 high, while a plain cell from 0 to 4 stays as it is.
            if (delta > 0 && e.kind() != ReportElement::Kind::Line &&
                (e.stretch() || std::abs(e.rect().bottom() - designHeight) < kEpsilon))
                rect.setHeight(rect.height() + delta);

            DocumentItem item = itemPrototype();
            item.rect = rect;
            item.font = e.font();
            item.alignment = e.alignment();
            item.wordWrap = e.wordWrap();
            item.color = e.color();
            item.penWidth = e.penWidth();
            switch (e.kind()) {
            case ReportElement::Kind::Label:
            case ReportElement::Kind::Field:
            case ReportElement::Kind::Expression: {
                item.kind = DocumentItem::Kind::Text;
                item.text = elementText(ce, cb);
                if (!item.text.isEmpty()) {
                    // The size before the append is the index this item is about to get. An empty
                    // text adds no item, but its frame is still drawn below.
                    if (ce.hasPageCount)
                        pageCountItems.emplace_back(pageIndex,
                                                    static_cast<int>(page().items.size()));
                    page().items.append(item);
                }
                break;
            }
            case ReportElement::Kind::RichText:
                item.kind = DocumentItem::Kind::RichText;
                item.text = e.text();
                page().items.append(item);
                break;
            case ReportElement::Kind::Picture:
                item.kind = DocumentItem::Kind::Image;
                item.image = e.image();
                if (!item.image.isNull())
                    page().items.append(item);
                break;
            case ReportElement::Kind::Line: {
                QPointF a = e.rect().topLeft();
                QPointF b = e.rect().bottomRight();
                // Each end lying on the design bottom moves down by itself: a rule under the band
                // shifts as a whole, while an upright from top to bottom gets longer.
                if (delta > 0 && std::abs(a.y() - designHeight) < kEpsilon)
                    a.ry() += delta;
                if (delta > 0 && std::abs(b.y() - designHeight) < kEpsilon)
                    b.ry() += delta;
                item.kind = DocumentItem::Kind::Line;
                item.rect = QRectF(a + QPointF(left, top), b + QPointF(left, top));
                page().items.append(item);
                break;
            }
            case ReportElement::Kind::Frame:
                item.kind = DocumentItem::Kind::Rect;
                item.fill = e.fill();
                item.fillStyle = e.fillStyle();
                page().items.append(item);
                break;
            }
            const int sides = e.frameSides();
            // The frame of a cell is added as separate lines, one for each side asked for. Line
            // and frame elements have drawn themselves above.
            if (sides != ReportElement::NoSides && e.kind() != ReportElement::Kind::Line &&
                e.kind() != ReportElement::Kind::Frame) {
                const double w = e.frameWidth();
                if (sides & ReportElement::Top)
                    addFrameLine(rect.left(), rect.top(), rect.right(), rect.top(), w, Qt::black);
                if (sides & ReportElement::Bottom)
                    addFrameLine(rect.left(), rect.bottom(), rect.right(), rect.bottom(), w,
                                 Qt::black);
                if (sides & ReportElement::Left)
                    addFrameLine(rect.left(), rect.top(), rect.left(), rect.bottom(), w, Qt::black);
                if (sides & ReportElement::Right)
                    addFrameLine(rect.right(), rect.top(), rect.right(), rect.bottom(), w,
                                 Qt::black);
            }
        }
    }

    // Prints without asking for room. openPage() relies on this for its headings: makeRoom() could
    // break the page and call openPage() again from within.
    void emitAtCursor(const CompiledBand *cb)
    {
        const double h = bandHeight(cb);
        emitBand(cb, h, y);
        y += h;
    }

    void openPage()
    {
        const PageSetup &setup = report.pageSetup();
        doc.addPage(pageSize);
        pageIndex = doc.pageCount() - 1;
        ++pageNumber;
        xOffset = 0.0;
        // The totals of the page start from zero here, so whatever belongs on the new page must be
        // added after this call.
        for (auto &acc : sums)
            acc[static_cast<std::size_t>(pageLevel)] = 0.0;
        counts[static_cast<std::size_t>(pageLevel)] = 0;
        y = setup.marginTop;
        limit = pageSize.height() - setup.marginBottom;
        // The room is kept on every page, even when the footer's condition fails or it skips the
        // last page, because the last page is not known in advance. On A4 upright with a 10 mm
        // margin and an 8 mm footer the limit is 297 - 10 - 8 = 279.
        if (pageFooter->band->isActive())
            limit -= pageFooter->band->layoutHeight();
        if (shouldPrint(pageHeader) && (pageNumber > 1 || pageHeader->band->printOnFirstPage()))
            emitAtCursor(pageHeader);
        if (pageNumber == 1 && shouldPrint(title))
            emitAtCursor(title);
        if (shouldPrint(columnHeader)) {
            // Over every detail column, each at its own place.
            const double h = bandHeight(columnHeader);
            for (int c = 0; c < columnCount; ++c) {
                xOffset = c * columnStride;
                emitBand(columnHeader, h, y);
            }
            y += h;
        }
        bodyTop = y;
        // Also takes back the offset left by the last column header.
        moveToColumn(0);
        rowTop = y;
        rowHeight = 0.0;
    }

    void closePage(bool last)
    {
        if (!shouldPrint(pageFooter) || (last && !pageFooter->band->printOnLastPage()))
            return;
        const PageSetup &setup = report.pageSetup();
        // The design height, as openPage() reserved just that much; the footer does not stretch.
        const double h = pageFooter->band->layoutHeight();
        const double savedOffset = xOffset;
        xOffset = 0.0;
        emitBand(pageFooter, h, pageSize.height() - setup.marginBottom - h);
        xOffset = savedOffset;
    }

    void breakPage()
    {
        closePage(false);
        openPage();
    }

    void moveToColumn(int c)
    {
        column = c;
        xOffset = c * columnStride;
    }

    // Makes room for `need` millimetres in the flow: the next newspaper column or a new page
    // when the band does not fit below what is printed (a band taller than a whole page
    // prints at the top of one anyway). Inside a cell of labels the row of cells has made
    // its room already.
    void makeRoom(double need, bool newPage)
    {
        // At the top of the flow a break would gain nothing: a band taller than the page would
        // only leave empty pages behind it.
        if (inCell || y <= bodyTop + kEpsilon)
            return;
        if (!newPage && y + need <= limit + kEpsilon)
            return;
        // Newspaper order fills the next column from bodyTop first. A band that asks for a new
        // page passes over the columns left.
        if (!newPage && !acrossFirst && column + 1 < columnCount) {
            moveToColumn(column + 1);
            y = bodyTop;
            return;
        }
        breakPage();
    }

    // Across first, a band that is not a detail row ends the row of cells and prints across
    // the whole width.
    void closeRow()
    {
        if (!acrossFirst)
            return;
        // While a row has cells left to fill, printCell() leaves y at rowTop, so the cursor must
        // go below the tallest cell. At column 0 the row is finished and y is already there.
        if (column > 0)
            y = rowTop + rowHeight;
        moveToColumn(0);
        xOffset = 0.0;
        rowHeight = 0.0;
    }

    // Adds the current row to every level at once; openGroups() and openPage() clear the levels
    // that start anew. It reads the report's own source, so it must run before next(). A value
    // that is no number adds 0.
    void accumulate()
    {
        for (std::size_t a = 0; a < sumFields.size(); ++a) {
            const double v = liveValue(sumFields[a]).toDouble();
            for (double &level : sums[a])
                level += v;
        }
        for (long long &c : counts)
            ++c;
    }

    // The height of a band together with its direct children that will print for this row, so that
    // they are given room as one block.
    double withChildren(const CompiledBand *cb, double h) const
    {
        for (const CompiledBand *child : cb->children) {
            if (shouldPrint(child))
                h += bandHeight(child);
        }
        return h;
    }

    void printBand(CompiledBand *cb, double keepWithNext = 0.0, bool isDetail = false)
    {
        // A row whose detail band does not print is left out of sums and counts, and its
        // sub-details are not printed.
        if (!shouldPrint(cb))
            return;
        if (acrossFirst) {
            if (isDetail) {
                printCell(cb);
                return;
            }
            closeRow();
        }
        const double h = bandHeight(cb);
        // `keepWithNext` is only asked for, not used up: it sends a group header to the next page
        // when its first row would not fit below it.
        makeRoom(withChildren(cb, h) + keepWithNext, cb->band->startsNewPage());
        // Only after makeRoom(): a new page clears the page totals, and a row added earlier would
        // be lost from the page it prints on.
        if (isDetail)
            accumulate();
        emitBand(cb, h, y);
        y += h;
        for (CompiledBand *child : cb->children)
            printChild(child);
        if (isDetail)
            printSubDetails();
    }

    // One detail row as the next label of the row of cells, with its children and
    // sub-details under it in the same cell.
    void printCell(CompiledBand *cb)
    {
        const double h = bandHeight(cb);
        // Only the first cell may break the page; the others follow at the same rowTop, whatever
        // their height.
        if (column == 0) {
            makeRoom(withChildren(cb, h), cb->band->startsNewPage());
            rowTop = y;
            rowHeight = 0.0;
        }
        moveToColumn(column);
        // After makeRoom() and before emitBand(), as in printBand(), so that the row counts on its
        // own page and shows its own number.
        accumulate();
        inCell = true;
        y = rowTop;
        emitBand(cb, h, y);
        y += h;
        for (CompiledBand *child : cb->children)
            printChild(child);
        printSubDetails();
        inCell = false;
        // The tallest cell sets the height of the row: with cells of 24, 30 and 24 mm the next row
        // starts 30 mm lower.
        rowHeight = std::max(rowHeight, y - rowTop);
        if (column + 1 < columnCount) {
            moveToColumn(column + 1);
            y = rowTop;
        } else {
            moveToColumn(0);
            y = rowTop + rowHeight;
            rowTop = y;
            rowHeight = 0.0;
        }
    }

    // Prints a child or sub-detail band and its children without adding to the totals. Each asks
    // for its own room, so a long list of sub-detail rows can run on over several pages.
    void printChild(CompiledBand *cb)
    {
        if (!shouldPrint(cb))
            return;
        const double h = bandHeight(cb);
        makeRoom(h, false);
        emitBand(cb, h, y);
        y += h;
        for (CompiledBand *child : cb->children)
            printChild(child);
    }

    void printSubDetails()
    {
        for (const CompiledSubDetail &sub : subDetails) {
            ReportSource *rows = sub.subDetail->source();
            if (!rows)
                continue;
            // The bind function sees the detail row the report stands on and must run before
            // first(), so that it can choose the rows to walk.
            if (sub.subDetail->bind())
                sub.subDetail->bind()(*source);
            // The walk starts over for every detail row.
            rows->first();
            if (rows->eof() && !sub.subDetail->printIfEmpty())
                continue;
            printChild(sub.header);
            for (; !rows->eof(); rows->next())
                printChild(sub.detail);
            printChild(sub.footer);
        }
    }

    // The keys of the current row, outermost group first. Read live, so the source must stand on
    // the row in question.
    std::vector<QVariant> currentKeys() const
    {
        std::vector<QVariant> keys;
        keys.reserve(static_cast<std::size_t>(groupCount));
        for (int g = 0; g < groupCount; ++g)
            keys.push_back(
                report.group(g).key(liveValue(groupKeyFields[static_cast<std::size_t>(g)])));
        return keys;
    }

    // Starts the groups from level `from` inwards. All their totals are cleared before the first
    // header prints. The footers of the ended groups must be out by then, since they show these
    // totals.
    void openGroups(int from)
    {
        const double detailHeight = detail->band->isActive() ? detail->band->layoutHeight() : 0.0;
        for (int g = from; g < groupCount; ++g) {
            const auto level = static_cast<std::size_t>(g) + 1;
            for (auto &acc : sums)
                acc[level] = 0.0;
            counts[level] = 0;
        }
        snapshotValid = false;
        for (int g = from; g < groupCount; ++g) {
            // Keep the header with the first row and the headers inside it.
            double keep = detailHeight;
            // With headers of 8 and 6 mm and a detail of 5 mm, the outer header keeps 6 + 5 = 11
            // mm free below itself and the inner one 5 mm. These are design heights, without
            // stretching.
            for (int inner = g + 1; inner < groupCount; ++inner) {
                if (groupHeaders[static_cast<std::size_t>(inner)]->band->isActive())
                    keep += groupHeaders[static_cast<std::size_t>(inner)]->band->layoutHeight();
            }
            printBand(groupHeaders[static_cast<std::size_t>(g)], keep);
        }
    }

    // Remembers the row just printed for the footers and the summary. It must run before the
    // source moves on.
    void takeSnapshot()
    {
        for (int f : snapshotFields)
            snapshot[static_cast<std::size_t>(f)] = liveValue(f);
        snapshotValid = true;
    }

    Document run()
    {
        doc.setTitle(report.title());
        pageSize = report.pageSetup().pageSizeMm();
        const DetailColumns &dc = report.detailColumns();
        columnCount = std::max(1, dc.count);
        acrossFirst = columnCount > 1 && dc.order == DetailColumns::Order::AcrossFirst;
        columnStride = report.detailColumnWidth() + dc.spacingMm;
        const QDateTime when = report.printDateTime().isValid() ? report.printDateTime()
                                                                : QDateTime::currentDateTime();
        dateText = when.date().toString(QStringLiteral("dd.MM.yyyy"));
        timeText = when.time().toString(QStringLiteral("hh:mm"));
        // Must come before the first openPage(), which clears page totals in tables sized here.
        compileAll();

        if (source)
            source->first();
        const bool empty = !source || source->eof();
        // The document then has its title but no page.
        if (empty && !report.printIfEmpty())
            return doc;

        openPage();
        if (!empty) {
            std::vector<QVariant> keys = currentKeys();
            openGroups(0);
            const Report::Progress &progress = report.progress();
            // The source is asked for its count only when there is a progress to tell it to.
            const int all = progress ? source->recordCount() : -1;
            int done = 0;
            for (;;) {
                printBand(detail, 0.0, true);
                if (!snapshotFields.empty())
                    takeSnapshot();
                source->next();
                // Every few rows: often enough for a progress bar, rarely enough to cost nothing.
                if (progress && ++done % 64 == 0 && !progress(done, all)) {
                    stopped = true;
                    // The pages so far are incomplete, without summary and page counts;
                    // Report::layout() drops them when stopped() is true.
                    return doc;
                }
                // The outermost group that ends with this row; groupCount means that none does,
                // and 0 at the end of the rows closes them all.
                int changed = groupCount;
                std::vector<QVariant> next;
                if (source->eof()) {
                    changed = 0;
                } else if (groupCount > 0) {
                    next = currentKeys();
                    // A change at one level ends every group inside it, even where the inner key
                    // is the same: from (January, A) to (February, A) both groups end.
                    for (int g = 0; g < groupCount; ++g) {
                        if (next[static_cast<std::size_t>(g)] !=
                            keys[static_cast<std::size_t>(g)]) {
                            changed = g;
                            break;
                        }
                    }
                }
                // Innermost first, so that footers close in the reverse order of the headers. The
                // source already stands on the next row, which is why these bands read the
                // snapshot.
                for (int g = groupCount - 1; g >= changed; --g)
                    printBand(groupFooters[static_cast<std::size_t>(g)]);
                if (source->eof())
                    break;
                if (changed < groupCount) {
                    keys = std::move(next);
                    openGroups(changed);
                }
            }
        }
        // Prints for an empty report too, right below the headings.
        printBand(summary);
        closePage(true);

        // Known only now that the last page is closed. The recorded indexes still hold, because
        // items are only ever appended to a page.
        const QString total = QString::number(pageNumber);
        for (const auto &[p, i] : pageCountItems) {
            QString &text = doc.page(p).items[i].text;
            text.replace(kPageCountMarker, total);
        }
        return doc;
    }
};

ReportLayout::ReportLayout(Report &report)
    : m_impl(std::make_unique<Impl>(report))
{}

ReportLayout::~ReportLayout() = default;

Document ReportLayout::run()
{
    return m_impl->run();
}

// False until run() has been cut short by the report's progress.
bool ReportLayout::stopped() const
{
    return m_impl->stopped;
}

} // namespace kestrel::reports
