#pragma once

#include "reports/displayformat.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace kestrel::reports {

/// One thing placed on a report band: a label, a data field, an expression, rich text, a
/// picture, a line or a frame. Geometry is in millimetres from the band's top-left corner.
///
/// Expressions are texts with bracketed terms, evaluated when the band prints:
///   [SUM(Field)]  sum of a field over the detail rows of the scope
///   [COUNT]       detail rows of the scope        [LINE]  running detail number
///   [PAGE]        page number                     [PAGECOUNT]  number of pages
///   [DATE] [TIME] print date and time             [Field]  a field's value
/// "[[" writes a bracket. Numbers of SUM and field terms follow the element's format.
/// The scope of SUM, COUNT and LINE is, unless set: the group of a group header or footer,
/// the page in a page header or footer, otherwise the whole report.
class ReportElement
{
public:
    enum class Kind { Label, Field, Expression, RichText, Picture, Line, Frame };
    enum class Scope { Auto, Report, Group, Page };
    enum FrameSide { NoSides = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, AllSides = 15 };

    static ReportElement label(const QRectF &rectMm, const QString &text);
    static ReportElement field(const QRectF &rectMm, const QString &field,
                               const DisplayFormat &format = DisplayFormat());
    static ReportElement expression(const QRectF &rectMm, const QString &expression,
                                    const DisplayFormat &format = DisplayFormat());
    /// Shorthand for expression "[SUM(field)]".
    static ReportElement sum(const QRectF &rectMm, const QString &field,
                             const DisplayFormat &format = DisplayFormat::money());
    static ReportElement richText(const QRectF &rectMm, const QString &html);
    static ReportElement picture(const QRectF &rectMm, const QImage &image);
    static ReportElement line(const QPointF &fromMm, const QPointF &toMm, double widthMm = 0.2);
    static ReportElement frame(const QRectF &rectMm, double widthMm = 0.2);

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    ReportElement &setName(const QString &name);
    QRectF rect() const { return m_rect; }
    ReportElement &setRect(const QRectF &rectMm);

    /// Label text, field name, expression, or HTML, by kind.
    QString text() const { return m_text; }
    ReportElement &setText(const QString &text);
    DisplayFormat format() const { return m_format; }
    ReportElement &setFormat(const DisplayFormat &format);

    QFont font() const { return m_font; }
    ReportElement &setFont(const QFont &font);
    ReportElement &setFontSize(double points);
    ReportElement &setBold(bool bold = true);
    int alignment() const { return m_alignment; }
    ReportElement &setAlignment(int alignment);
    bool wordWrap() const { return m_wordWrap; }
    ReportElement &setWordWrap(bool wrap = true);
    QColor color() const { return m_color; }
    ReportElement &setColor(const QColor &color);

    /// A zero-blank cell prints nothing when its text is one of the zero texts ("0,00", ...).
    bool zeroBlank() const { return m_zeroBlank; }
    ReportElement &setZeroBlank(bool blank = true);
    /// Sides of the cell's rectangle drawn as a frame.
    int frameSides() const { return m_frameSides; }
    double frameWidth() const { return m_frameWidth; }
    ReportElement &setFrame(int sides = AllSides, double widthMm = 0.2);
    /// A hidden element keeps its place and prints nothing.
    bool isVisible() const { return m_visible; }
    ReportElement &setVisible(bool visible);
    /// A stretching text grows its band so that all its wrapped lines print.
    bool stretch() const { return m_stretch; }
    ReportElement &setStretch(bool stretch = true);
    /// On a form of two halves side by side, an element of the left half only (the store's
    /// copy "для склада"); on any other form it prints as every element does.
    bool firstHalfOnly() const { return m_firstHalfOnly; }
    ReportElement &setFirstHalfOnly(bool only = true)
    {
        m_firstHalfOnly = only;
        return *this;
    }
    Scope scope() const { return m_scope; }
    /// For Scope::Group, the group index (0 = outermost); -1 means the band's own group or
    /// the innermost group.
    int scopeGroup() const { return m_scopeGroup; }
    ReportElement &setScope(Scope scope, int group = -1);

    QImage image() const { return m_image; }
    ReportElement &setImage(const QImage &image);
    /// Line: start and end are the rectangle's top-left and bottom-right corners.
    double penWidth() const { return m_penWidth; }
    ReportElement &setPenWidth(double widthMm);
    QColor fill() const { return m_fill; }
    /// Frame fill: a colour, solid or as a pattern (the hatched strip of a sticker).
    ReportElement &setFill(const QColor &fill, Qt::BrushStyle style = Qt::SolidPattern);
    Qt::BrushStyle fillStyle() const { return m_fillStyle; }

private:
    explicit ReportElement(Kind kind, const QRectF &rect);

    Kind m_kind;
    QString m_name;
    QRectF m_rect;
    QString m_text;
    DisplayFormat m_format;
    QFont m_font;
    int m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wordWrap = false;
    QColor m_color = Qt::black;
    bool m_zeroBlank = false;
    int m_frameSides = NoSides;
    double m_frameWidth = 0.2;
    bool m_visible = true;
    bool m_stretch = false;
    bool m_firstHalfOnly = false;
    Scope m_scope = Scope::Auto;
    int m_scopeGroup = -1;
    QImage m_image;
    double m_penWidth = 0.2;
    QColor m_fill;
    Qt::BrushStyle m_fillStyle = Qt::SolidPattern;
};

} // namespace kestrel::reports
