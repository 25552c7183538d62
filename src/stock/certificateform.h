#pragma once

#include <QString>

class QFormLayout;
class QWidget;

namespace kestrel::engine {
class DataSource;
}

namespace kestrel::stock {

/// The edits of one certificate row, shared by both certificate windows: goods code
/// (read-only), issuer, start, end, accounting number, registration number, manufacturer.
void addCertificateEdits(QWidget *owner, QFormLayout *form, engine::DataSource *source);

} // namespace kestrel::stock
