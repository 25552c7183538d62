#pragma once

#include "engine/datasource.h"
#include "engine/table.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kestrel::ui {

/// The tie between one bound control and one field of a data source's table.
///
/// It tells its control when the value to show may have changed (row moved, field set,
/// table opened or closed), puts the table into edit state when the user starts changing
/// the value, and writes values through the field. A control whose text is written only when
/// the user leaves it registers a commit function; navigators and grids call `commitPending`
/// before they post, so what was typed is never lost by clicking Post.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QWidget *control);
    ~FieldLink() override;

    void setDataSource(engine::DataSource *source);
    engine::DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }

    engine::Table *table() const;
    /// Position of the field in the table, -1 when unbound or not found.
    int fieldIndex() const { return m_fieldIndex; }
    engine::Field field() const;
    /// The field's definition (an empty String definition when unbound).
    engine::FieldDef fieldDef() const;
    /// The current row's value, an invalid QVariant when there is no row.
    QVariant value() const;

    /// True when the user may change the value: an open table, a stored editable field and a
    /// link not made read-only.
    bool canModify() const;
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    bool isEditing() const;

    /// Puts the table into edit state when it is browsing. Shows the engine's message and
    /// returns false when that fails.
    bool beginEdit();
    /// After refused input: leaves edit state again when this link entered it and nothing
    /// was changed since, so refused input changes nothing at all.
    void undoEdit();
    /// Sets the field (entering edit state first); an unchanged value is not written. The
    /// error, if any, is returned for the control to show.
    Status setValue(const QVariant &v);

    /// The control has typed text not yet written to the field.
    void setPending(bool on) { m_pending = on; }
    bool isPending() const { return m_pending; }
    /// Writes the control's pending text; set by controls that write on leaving.
    void setCommit(std::function<Status()> commit) { m_commit = std::move(commit); }
    Status commit();

    /// Writes the pending texts of every control bound to `table`.
    static Status commitPending(engine::Table *table);
    /// Writes pending texts and posts the table when it is in edit or insert state.
    static Status postPending(engine::Table *table);

Q_SIGNALS:
    /// The control should show `value()` again.
    void changed();
    /// The table's state changed (a control may turn read-only or editable).
    void stateChanged();

private:
    void resolve();
    void onRowChanged();
    void onFieldChanged(int index);

    QWidget *m_control;
    QPointer<engine::DataSource> m_source;
    QString m_fieldName;
    int m_fieldIndex = -1;
    bool m_readOnly = false;
    bool m_pending = false;
    bool m_startedEdit = false; ///< this link put the table into edit state
    bool m_quiet = false; ///< our own edit() is running: its signals are no news to the control
    std::function<Status()> m_commit;
    QList<QMetaObject::Connection> m_links;
};

} // namespace kestrel::ui
