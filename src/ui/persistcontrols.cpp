/*
 * persistControls() walks all descendants of the form, isPersisted() picks the controls to keep,
 * and keepOne() moves one value between control and settings key. The object name is the value's
 * name, so renaming a control abandons its stored value, and two controls with one name share a
 * value.
 */
#include "persistcontrols.h"

#include "platform/settingsstore.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace kestrel::ui {

namespace {

bool isDataAware(const QWidget *w)
{
    // Looks only at the widget's own class name, so a plain Qt control passes even inside a form
    // from this namespace.
    return QLatin1String(w->metaObject()->className()).startsWith(QLatin1String("kestrel::ui::"));
}

bool isPersisted(const QWidget *w)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
        isDataAware(w) || w->property(notPersistedProperty()).toBool())
        return false;
    if (qobject_cast<const QLineEdit *>(w)) {
        // the editor inside a spin or combo box belongs to that box
        const QWidget *p = w->parentWidget();
        return !qobject_cast<const QAbstractSpinBox *>(p) && !qobject_cast<const QComboBox *>(p);
    }
    return qobject_cast<const QSpinBox *>(w) || qobject_cast<const QCheckBox *>(w);
}

bool keepOne(platform::RegistryKey &key, QWidget *w, PersistDirection direction)
{
    const QString name = w->objectName();
    // False when saving and also when restoring a value that does not exist yet; both then take
    // the writing branch below.
    const bool read = direction == PersistDirection::Restore && key.valueExists(name);
    bool ok = true;
    if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        if (!read)
            return key.writeInteger(name, spin->value());
        // A failed read leaves the control as it was and is reported through the result.
        const int v = key.readInteger(name, &ok);
        if (ok)
            spin->setValue(v);
        return ok;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (!read)
            return key.writeString(name, edit->text());
        const QString v = key.readString(name, &ok);
        if (ok)
            edit->setText(v);
        return ok;
    }
    // isPersisted() lets through just three types, so what remains is a check box; a type added
    // there needs its own branch above this line.
    auto *box = qobject_cast<QCheckBox *>(w);
    if (!read)
        return key.writeString(name, box->text());
    const QString v = key.readString(name, &ok);
    if (ok)
        box->setText(v);
    return ok;
}

} // namespace

void persistControls(QWidget *form, const QString &key, PersistDirection direction,
                     const std::function<void(const QString &)> &error)
{
    platform::RegistryKey k = platform::SettingsStore::instance().openKey(key, true);
    const QList<QWidget *> all = form->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!isPersisted(w))
            continue;
        // A failure does not stop the loop: if the key did not open, each kept control is reported
        // by name.
        if (!k.isValid() || !keepOne(k, w, direction)) {
            if (error)
                error(w->objectName());
        }
    }
}

} // namespace kestrel::ui
