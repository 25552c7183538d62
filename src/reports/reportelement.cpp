/*
 * Builds report elements through one factory per kind and adjusts them through setters that return
 * the element, so calls can be chained. The kind is fixed at construction and decides how the
 * shared text member is read: as a label, a field name, an expression or HTML. Setters store
 * values without checking them against the kind.
 */
#include "reports/reportelement.h"

#include "reports/reportfonts.h"

namespace kestrel::reports {

// Elements start in the 9-point report font, which also makes sure the font files are registered
// once an application exists.
ReportElement::ReportElement(Kind kind, const QRectF &rect)
    : m_kind(kind)
    , m_rect(rect)
    , m_font(reportFont())
{}

ReportElement ReportElement::label(const QRectF &rectMm, const QString &text)
{
    ReportElement e(Kind::Label, rectMm);
    e.m_text = text;
    return e;
}

ReportElement ReportElement::field(const QRectF &rectMm, const QString &field,
                                   const DisplayFormat &format)
{
    ReportElement e(Kind::Field, rectMm);
    e.m_text = field;
    e.m_format = format;
    // Numbers line up on the right unless setAlignment() is called later. The format is looked at
    // here and in expression(), so a number format given afterwards through setFormat() leaves the
    // alignment as it was.
    if (format.kind() == DisplayFormat::Kind::Number)
        e.m_alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

ReportElement ReportElement::expression(const QRectF &rectMm, const QString &expression,
                                        const DisplayFormat &format)
{
    ReportElement e(Kind::Expression, rectMm);
    e.m_text = expression;
    e.m_format = format;
    if (format.kind() == DisplayFormat::Kind::Number)
        e.m_alignment = Qt::AlignRight | Qt::AlignVCenter;
    return e;
}

ReportElement ReportElement::sum(const QRectF &rectMm, const QString &field,
                                 const DisplayFormat &format)
{
    // A sum is an ordinary expression: field Price becomes "[SUM(Price)]" and is parsed when the
    // report is laid out.
    return expression(rectMm, QStringLiteral("[SUM(") + field + QStringLiteral(")]"), format);
}

ReportElement ReportElement::richText(const QRectF &rectMm, const QString &html)
{
    ReportElement e(Kind::RichText, rectMm);
    e.m_text = html;
    e.m_alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

ReportElement ReportElement::picture(const QRectF &rectMm, const QImage &image)
{
    ReportElement e(Kind::Picture, rectMm);
    e.m_image = image;
    return e;
}

// The rectangle carries the two end points and is not normalised: a line drawn upwards or to the
// left has a negative height or width, so code reading rect() must not assume that the top is
// above the bottom.
ReportElement ReportElement::line(const QPointF &fromMm, const QPointF &toMm, double widthMm)
{
    ReportElement e(Kind::Line, QRectF(fromMm, toMm));
    e.m_penWidth = widthMm;
    return e;
}

ReportElement ReportElement::frame(const QRectF &rectMm, double widthMm)
{
    ReportElement e(Kind::Frame, rectMm);
    e.m_penWidth = widthMm;
    return e;
}

ReportElement &ReportElement::setName(const QString &name)
{
    m_name = name;
    return *this;
}

ReportElement &ReportElement::setRect(const QRectF &rectMm)
{
    m_rect = rectMm;
    return *this;
}

// Fields and expressions are parsed when the layout starts, so a new text has to be set before
// that.
ReportElement &ReportElement::setText(const QString &text)
{
    m_text = text;
    return *this;
}

ReportElement &ReportElement::setFormat(const DisplayFormat &format)
{
    m_format = format;
    return *this;
}

ReportElement &ReportElement::setFont(const QFont &font)
{
    m_font = font;
    return *this;
}

ReportElement &ReportElement::setFontSize(double points)
{
    // The size must be above zero, as QFont requires.
    m_font.setPointSizeF(points);
    return *this;
}

ReportElement &ReportElement::setBold(bool bold)
{
    m_font.setBold(bold);
    return *this;
}

ReportElement &ReportElement::setAlignment(int alignment)
{
    m_alignment = alignment;
    return *this;
}

ReportElement &ReportElement::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    return *this;
}

ReportElement &ReportElement::setColor(const QColor &color)
{
    m_color = color;
    return *this;
}

ReportElement &ReportElement::setZeroBlank(bool blank)
{
    m_zeroBlank = blank;
    return *this;
}

ReportElement &ReportElement::setFrame(int sides, double widthMm)
{
    m_frameSides = sides;
    m_frameWidth = widthMm;
    return *this;
}

ReportElement &ReportElement::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

ReportElement &ReportElement::setStretch(bool stretch)
{
    // Stretching needs wrapped lines to grow by, so it turns word wrap on. Turning it off again
    // leaves the wrap on.
    m_stretch = stretch;
    if (stretch)
        m_wordWrap = true;
    return *this;
}

ReportElement &ReportElement::setScope(Scope scope, int group)
{
    // The group index counts for Scope::Group alone. One beyond the last group is taken as the
    // innermost when the layout resolves it.
    m_scope = scope;
    m_scopeGroup = group;
    return *this;
}

ReportElement &ReportElement::setImage(const QImage &image)
{
    m_image = image;
    return *this;
}

ReportElement &ReportElement::setPenWidth(double widthMm)
{
    m_penWidth = widthMm;
    return *this;
}

ReportElement &ReportElement::setFill(const QColor &fill, Qt::BrushStyle style)
{
    m_fill = fill;
    m_fillStyle = style;
    return *this;
}

} // namespace kestrel::reports
