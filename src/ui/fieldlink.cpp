/*
 * Keeps a bound control in step with one field and carries its edits into the table. Signals from
 * the data source update the link and go on to the control as changed and stateChanged; in the
 * other direction beginEdit opens the edit and setValue writes the field. Typed text may wait as
 * pending until commitPending finds it through the registry of live links, which the constructor
 * and destructor maintain. m_quiet must surround the link's own edit() calls.
 */
#include "fieldlink.h"

#include "fieldformat.h"
#include "messages.h"

#include <QWidget>

namespace kestrel::ui {

using engine::Table;

namespace {

QList<FieldLink *> &allLinks()
{
    static QList<FieldLink *> links;
    return links;
}

} // namespace

FieldLink::FieldLink(QWidget *control)
    : QObject(control)
    , m_control(control)
{
    allLinks().append(this);
}

FieldLink::~FieldLink()
{
    allLinks().removeOne(this);
}

void FieldLink::setDataSource(engine::DataSource *source)
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_source = source;
    m_pending = false;
    if (source) {
        m_links << connect(source, &engine::DataSource::rowChanged, this, &FieldLink::onRowChanged);
        m_links << connect(source, &engine::DataSource::fieldChanged, this,
                           &FieldLink::onFieldChanged);
        m_links << connect(source, &engine::DataSource::layoutChanged, this, [this] {
            resolve();
            m_pending = false;
            Q_EMIT changed();
            Q_EMIT stateChanged();
        });
        m_links << connect(source, &engine::DataSource::stateChanged, this, [this] {
            if (!isEditing())
                m_startedEdit = false;
            if (!m_quiet)
                Q_EMIT stateChanged();
        });
        // The QPointer is already cleared when destroyed is emitted, so a control that reads
        // value() now gets an empty one.
        m_links << connect(source, &QObject::destroyed, this, [this] {
            m_fieldIndex = -1;
            Q_EMIT changed();
        });
    }
    resolve();
    Q_EMIT changed();
    Q_EMIT stateChanged();
}

void FieldLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    m_pending = false;
    resolve();
    Q_EMIT changed();
    Q_EMIT stateChanged();
}

// The name is kept while no table is open, so source and name can be set in either order and
// layoutChanged finds the field later.
void FieldLink::resolve()
{
    Table *t = table();
    m_fieldIndex = (t && t->isActive() && !m_fieldName.isEmpty()) ? t->fieldIndex(m_fieldName) : -1;
}

Table *FieldLink::table() const
{
    return m_source ? m_source->table() : nullptr;
}

engine::Field FieldLink::field() const
{
    Table *t = table();
    if (!t || m_fieldIndex < 0 || m_fieldIndex >= t->fieldCount())
        return {};
    return t->field(m_fieldIndex);
}

engine::FieldDef FieldLink::fieldDef() const
{
    Table *t = table();
    if (!t || m_fieldIndex < 0 || m_fieldIndex >= t->fieldCount())
        return {};
    return t->fieldDef(m_fieldIndex);
}

QVariant FieldLink::value() const
{
    Table *t = table();
    if (!t || !t->isActive() || m_fieldIndex < 0)
        return {};
    // An empty table has a row to read only while one is being inserted.
    if (t->isEmpty() && t->state() != Table::State::Insert)
        return {};
    return field().value();
}

bool FieldLink::canModify() const
{
    Table *t = table();
    if (m_readOnly || !t || !t->isActive() || m_fieldIndex < 0)
        return false;
    if (t->isCalculatedField(m_fieldIndex) || !isEditableType(t->fieldDef(m_fieldIndex).type))
        return false;
    return !(t->isEmpty() && t->state() == Table::State::Browse);
}

void FieldLink::setReadOnly(bool on)
{
    m_readOnly = on;
    Q_EMIT stateChanged();
}

bool FieldLink::isEditing() const
{
    Table *t = table();
    return t && (t->state() == Table::State::Edit || t->state() == Table::State::Insert);
}

bool FieldLink::beginEdit()
{
    Table *t = table();
    if (!canModify())
        return false;
    if (t->state() == Table::State::Browse) {
        // Row and field signals raised inside edit() would make the control reload over what was
        // just typed, so they are held back and a single stateChanged follows.
        m_quiet = true;
        const Status s = t->edit();
        m_quiet = false;
        if (!s) {
            showError(m_control, s.error());
            return false;
        }
        m_startedEdit = true;
        Q_EMIT stateChanged();
    }
    return isEditing();
}

void FieldLink::undoEdit()
{
    Table *t = table();
    // Only an edit begun by beginEdit is cancelled; one that was already open, or one with
    // changes, stays.
    if (m_startedEdit && t && t->state() == Table::State::Edit && !t->isModified())
        t->cancel();
    m_startedEdit = false;
}

Status FieldLink::setValue(const QVariant &v)
{
    Table *t = table();
    if (!canModify())
        return Status::failure(QStringLiteral("Поле нельзя изменить: ") + m_fieldName);
    const QVariant old = value();
    // Two nulls count as equal whatever their types, while null and 0 differ.
    const bool same = (old.isNull() && v.isNull()) || (!old.isNull() && !v.isNull() && old == v);
    if (same && !isEditing())
        return {};
    if (t->state() == Table::State::Browse) {
        m_quiet = true;
        const Status s = t->edit();
        m_quiet = false;
        if (!s)
            return s;
        Q_EMIT stateChanged();
    }
    if (same)
        return {};
    return field().setValue(v);
}

Status FieldLink::commit()
{
    if (!m_pending || !m_commit)
        return {};
    // Pending is cleared after the call because a commit function such as DBRichEdit::commitText
    // does nothing unless it is still set.
    const Status s = m_commit();
    m_pending = false;
    return s;
}

void FieldLink::onRowChanged()
{
    if (m_quiet)
        return;
    // The row moved or was re-read under the control: what was typed belongs to no row now.
    m_pending = false;
    Q_EMIT changed();
}

void FieldLink::onFieldChanged(int index)
{
    if (index == m_fieldIndex && !m_quiet)
        Q_EMIT changed();
}

Status FieldLink::commitPending(Table *table)
{
    if (!table)
        return {};
    const QList<FieldLink *> links = allLinks();
    for (FieldLink *l : links) {
        if (l->isPending() && l->table() == table) {
            const Status s = l->commit();
            // The first refusal ends the loop; links not yet reached stay pending, and postPending
            // does not post.
            if (!s)
                return s;
        }
    }
    return {};
}

Status FieldLink::postPending(Table *table)
{
    if (!table)
        return {};
    Status s = commitPending(table);
    if (!s)
        return s;
    // Tested after the commits, since a commit may itself have put the table into edit state.
    if (table->state() == Table::State::Edit || table->state() == Table::State::Insert)
        return table->post();
    return {};
}

} // namespace kestrel::ui
