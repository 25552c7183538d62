#include "warrantycardreport.h"

#include "goodsreportforms.h"

#include <QImage>
#include <QTextDocument>

namespace kestrel::stock {

namespace {

QString asHtml(const QVariant &v)
{
    const QString text = v.toString();
    if (Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text);
}

} // namespace

WarrantyCardReport::WarrantyCardReport(const QVariantMap &garantRow)
{
    goodsforms::guaranteeCard().build(m_report);
    QImage picture;
    picture.loadFromData(garantRow.value(QStringLiteral("GarantPict")).toByteArray());
    if (reports::ReportElement *e = m_report.element(QStringLiteral("QRImage1")))
        e->setImage(picture);
    for (const QString &name : {QStringLiteral("StrTitle"), QStringLiteral("StrHeader"),
                                QStringLiteral("StrItogo"), QStringLiteral("StrFooter")}) {
        if (reports::ReportElement *e = m_report.element(name))
            e->setText(asHtml(garantRow.value(name)));
    }
}

} // namespace kestrel::stock
