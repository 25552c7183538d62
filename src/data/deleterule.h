#pragma once

#include "base/result.h"

#include <QString>

#include <functional>

namespace kestrel::engine {
class Table;
}

namespace kestrel::data {

/// A delete that changes other rows together with the deleted one: a payment and the paid sum
/// of its document, a document and its lines. The subsystem that owns the rows supplies it
/// from its document service; the data module runs it in place of the view's plain delete and
/// then refreshes its views. The rule deletes the current row of the view it is given durably,
/// in one transaction with everything that goes with it, and returns the text to tell the
/// operator once that is stored (empty for none). A failure leaves every row as it was.
using DeleteRule = std::function<Result<QString>(engine::Table &view)>;

} // namespace kestrel::data
