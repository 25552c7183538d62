/*
 * Gives typed access to one field of a table view and fills the fields that are not stored. A
 * Field reads and writes the view's current buffer or, while calculate() runs, the record
 * m_calcTarget points to; this lets an onCalcFields handler work on a row that is not yet current.
 * Calculated and lookup fields are appended after the stored ones, and calculate() fills the
 * lookups by query before it calls the handler. Display formats are kept apart, keyed by
 * lower-case field name.
 */
#include "table.h"

#include "filterexpression.h"
#include "value.h"

// The fields of a table view: the current record's Field, the field list and display
// formats, and the calculated and lookup fields filled for each record.

namespace kestrel::engine {

QString Field::name() const
{
    return isValid() ? m_table->m_fields[m_index].name : QString();
}
FieldType Field::type() const
{
    return isValid() ? m_table->m_fields[m_index].type : FieldType::String;
}
bool Field::isCalculated() const
{
    return isValid() && m_table->isCalculatedField(m_index);
}

QVariant Field::value() const
{
    if (!isValid())
        return {};
    const Record &r = m_table->m_calcTarget ? *m_table->m_calcTarget : m_table->m_current;
    return r.values.value(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}
QString Field::asString() const
{
    const QVariant v = value();
    // A null logical gives empty text, not False; dates take the fixed form dd.MM.yyyy whatever
    // the locale.
    switch (type()) {
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Logical:
        return v.isNull()   ? QString()
               : v.toBool() ? QStringLiteral("True")
                            : QStringLiteral("False");
    default:
        return v.toString();
    }
}
double Field::asFloat() const
{
    return value().toDouble();
}
qint64 Field::asInteger() const
{
    const QVariant v = value();
    // A double is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
    return v.typeId() == QMetaType::Double ? qint64(std::llround(v.toDouble())) : v.toLongLong();
}
bool Field::asBool() const
{
    return value().toBool();
}
QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QTime Field::asTime() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
}
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A plain date becomes the first moment of that day in local time.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

Status Field::setValue(const QVariant &v) const
{
    if (!isValid())
        return Status::failure(QStringLiteral("Поле не найдено"));
    Table *t = m_table;
    const FieldDef &f = t->m_fields[m_index];
    const bool calculated = t->isCalculatedField(m_index);
    // Calculated fields can be set in any state, as the onCalcFields handler runs in
    // State::CalcFields; stored ones need an open edit.
    if (!calculated && t->m_state != Table::State::Edit && t->m_state != Table::State::Insert)
        return Status::failure(
            QStringLiteral("Таблица %1 не в режиме редактирования").arg(t->storedName()));
    auto stored = storedValue(v, f);
    if (!stored)
        return Status::failure(stored.error());
    // The buffer keeps the value in the form it has after a trip through the store's type. A value
    // that storedValue() refuses never reaches the buffer.
    QVariant normal = fromStored(*stored, f.type);
    Record &r = t->m_calcTarget ? *t->m_calcTarget : t->m_current;
    if (r.values.size() < t->m_fields.size())
        r.values.resize(t->m_fields.size());
    r.values[m_index] = normal;
    // Calculated values are not written by post(), so setting one neither marks the row modified
    // nor emits fieldChanged.
    if (!calculated) {
        t->m_modified = true;
        Q_EMIT t->fieldChanged(m_index);
    }
    return {};
}

int Table::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field Table::fieldByName(const QString &name)
{
    return Field(this, fieldIndex(name));
}

void Table::setDisplayFormat(const QString &fieldName, const QString &mask)
{
    const QString key = fieldName.toLower();
    if (m_displayFormats.value(key) == mask)
        return;
    if (mask.isEmpty())
        m_displayFormats.remove(key);
    else
        m_displayFormats.insert(key, mask);
    Q_EMIT displayFormatChanged();
}

QString Table::displayFormat(const QString &fieldName) const
{
    return m_displayFormats.value(fieldName.toLower());
}

QString Table::displayFormat(int index) const
{
    if (index < 0 || index >= m_fields.size() || m_displayFormats.isEmpty())
        return {};
    return displayFormat(m_fields[index].name);
}

void Table::addCalculatedField(const FieldDef &def)
{
    // m_storedCount is left as it is, so validate() and both writes in postBuffer() stop before
    // this field.
    m_fields.append(def);
    if (m_current.values.size() < m_fields.size())
        m_current.values.resize(m_fields.size());
}

void Table::addLookupField(const FieldDef &def, const QString &keyFields, Table *lookup,
                           const QString &lookupKeys, const QString &resultField)
{
    addCalculatedField(def);
    Lookup l;
    l.fieldName = def.name;
    // Key names pair by position with the lookup table's keys: "A;B" against "X;Y" makes the query
    // ask for X = A and Y = B.
    for (const QString &k : keyFields.split(u';', Qt::SkipEmptyParts))
        l.keyFieldNames.append(k.trimmed());
    l.table = lookup;
    l.lookupKeys = lookupKeys.split(u';', Qt::SkipEmptyParts);
    l.resultField = resultField;
    m_lookups.append(l);
    resolveLookups();
}

void Table::resolveLookups()
{
    for (Lookup &l : m_lookups) {
        l.field = fieldIndex(l.fieldName);
        l.keyFields.clear();
        // A key name that is not found becomes -1, and calculate() then gives the lookup a null
        // result without a query.
        for (const QString &k : std::as_const(l.keyFieldNames))
            l.keyFields.append(fieldIndex(k));
    }
}

void Table::calculate(Record &r)
{
    if (m_fields.size() == m_storedCount)
        return;
    // Saved and put back at the end, because a handler may cause another record to be calculated
    // before this one is done.
    Record *saved = m_calcTarget;
    const State savedState = m_state;
    m_calcTarget = &r;
    for (const Lookup &l : std::as_const(m_lookups)) {
        QVariant result;
        Table *lt = l.table;
        if (lt && lt->isActive() && lt->m_conn && l.field >= 0 && !l.keyFields.contains(-1)) {
            QStringList conds;
            QVariantList params;
            bool empty = false;
            for (int i = 0; i < l.keyFields.size() && i < l.lookupKeys.size(); ++i) {
                const int li = lt->m_def.fieldIndex(l.lookupKeys[i]);
                if (li < 0) {
                    empty = true;
                    break;
                }
                const QVariant v =
                    toStored(r.values.value(l.keyFields[i]), lt->m_def.fields[li].type);
                // A null key part would match no row under =, so the query is skipped and the
                // result stays null.
                if (v.isNull())
                    empty = true;
                conds.append(quoteIdentifier(lt->m_def.fields[li].name) + QStringLiteral("=?"));
                params.append(v);
            }
            const int ri = lt->m_def.fieldIndex(l.resultField);
            if (!empty && ri >= 0) {
                // Asks the store directly, so the lookup view's cursor and filter play no part; a
                // failed read leaves the field null.
                auto v = lt->m_conn->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                                .arg(quoteIdentifier(lt->m_def.fields[ri].name),
                                                     quoteIdentifier(lt->m_def.name),
                                                     conds.join(QStringLiteral(" AND "))),
                                            params);
                if (v)
                    result = fromStored(*v, lt->m_def.fields[ri].type);
            }
        }
        // Indexes without resizing, so the caller must pass a record already sized to m_fields.
        if (l.field >= 0)
            r.values[l.field] = result;
    }
    if (onCalcFields) {
        // m_state is set directly, not through setState(), so that no stateChanged is emitted for
        // each calculated row. The lookups are already filled and the handler can read them.
        m_state = State::CalcFields;
        onCalcFields(*this);
        m_state = savedState;
    }
    m_calcTarget = saved;
}

} // namespace kestrel::engine
