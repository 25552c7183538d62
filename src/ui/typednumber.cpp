#include "typednumber.h"

#include <QRegularExpression>

#include <cmath>

namespace kestrel::ui {

std::optional<double> typedNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?$)"));
    QString t = text.trimmed();
    t.replace(QChar(0x2212), u'-');
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.replace(u',', u'.').toDouble(&ok);
    // "1e999" fits the pattern but exceeds a double, so it is refused here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString notANumberMessage(const QString &text)
{
    return u'"' + text + QStringLiteral("\" не является числом");
}

} // namespace kestrel::ui
