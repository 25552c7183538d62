#pragma once

#include <QString>

namespace kestrel::shell {

/// The remark the main window's caption ends with at a given hour of the day (0 to 23);
/// the hours without a remark of their own name the support telephone.
QString hourlyRemark(int hour, const QString &supportPhone);

} // namespace kestrel::shell
