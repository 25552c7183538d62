#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace kestrel::reports {

/// The air the renderer leaves between a text and its box's left and right edges (the
/// cell's frame lines); a text is laid out and measured in the box less twice this.
inline constexpr double kTextPaddingMm = 0.7;

/// One positioned thing on a laid-out page. All geometry is in millimetres from the page's
/// top-left corner; renderers scale it to their device.
struct DocumentItem
{
    enum class Kind { Text, RichText, Line, Rect, Image };

    Kind kind = Kind::Text;
    /// Text, rich text, image and rectangle: the box. Line: from topLeft() to bottomRight().
    QRectF rect;
    /// Plain text for Text, HTML for RichText.
    QString text;
    QFont font;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    QColor color = Qt::black;
    /// Line and rectangle outline width in millimetres.
    double penWidth = 0.2;
    /// Rectangle fill; invalid means no fill.
    QColor fill;
    Qt::BrushStyle fillStyle = Qt::SolidPattern;
    QImage image;
};

} // namespace kestrel::reports
