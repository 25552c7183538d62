/*
 * Fills report elements from a row by matching names and picks image, HTML or plain text by the
 * element's kind; a name without an element is skipped.
 */
#include "reports/templaterow.h"

#include "reports/report.h"

#include <QImage>
#include <QTextDocument>

namespace kestrel::reports {

void applyTemplateRow(Report &report, const QVariantMap &row, const QStringList &names)
{
    for (const QString &name : names) {
        ReportElement *e = report.element(name);
        if (!e)
            continue;
        const QVariant v = row.value(name);
        if (e->kind() == ReportElement::Kind::Picture) {
            // Missing or unreadable bytes leave this image null, and setting it still replaces
            // whatever picture the element had.
            QImage picture;
            picture.loadFromData(v.toByteArray());
            e->setImage(picture);
        } else if (e->kind() == ReportElement::Kind::RichText) {
            const QString text = v.toString();
            e->setText(Qt::mightBeRichText(text) ? text : Qt::convertFromPlainText(text));
        } else {
            e->setText(v.toString());
        }
    }
}

} // namespace kestrel::reports
