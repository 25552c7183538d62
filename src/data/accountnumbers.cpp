#include "accountnumbers.h"

#include "data/names.h"
#include "engine/value.h"

namespace kestrel::data::accountnumbers {

Result<double> next(engine::Connection &c, const QDate &day)
{
    namespace f = names::field::Zakaz;
    // Dates are stored as ISO texts, so the year's bounds compare as texts.
    const QVariant first = engine::toStored(QDate(day.year(), 1, 1), engine::FieldType::Date);
    const QVariant last = engine::toStored(QDate(day.year(), 12, 31), engine::FieldType::Date);
    auto max = c.scalar(QStringLiteral("SELECT MAX(%1) FROM Zakaz WHERE %2 >= ? AND %2 <= ?")
                            .arg(f::N_SHET, f::Data),
                        {first, last});
    if (!max)
        return Result<double>::failure(max.error());
    return max->toDouble() + 1;
}

} // namespace kestrel::data::accountnumbers
