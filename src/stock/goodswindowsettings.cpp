/*
 * Copies the named edit boxes and spin boxes of a window to and from one registry key, which is
 * derived from the window's object name. Both directions walk the same filtered control lists, so
 * a value saved under a control's name is looked up under that name at loading. A failing value
 * does not stop the rest: its control name is collected and returned to the caller.
 */
#include "goodswindowsettings.h"

#include "platform/settingsstore.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace kestrel::stock {

namespace {

// Edit boxes of their own: the line edits inside spin and date boxes belong to those.
QList<QLineEdit *> ownEdits(QWidget *window)
{
    QList<QLineEdit *> out;
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        // The object name doubles as the registry value name, so a box without one has nowhere to
        // be stored; `qt_` names belong to widgets Qt creates for itself.
        if (e->objectName().isEmpty() || e->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        out.append(e);
    }
    return out;
}

QList<QSpinBox *> ownSpins(QWidget *window)
{
    QList<QSpinBox *> out;
    for (QSpinBox *s : window->findChildren<QSpinBox *>()) {
        if (!s->objectName().isEmpty())
            out.append(s);
    }
    return out;
}

} // namespace

QString GoodsWindowSettings::keyOf(const QWidget *window)
{
    return QStringLiteral("Software\\Brindle\\Kestrel-2003+\\") + window->objectName();
}

QStringList GoodsWindowSettings::load(QWidget *window)
{
    QStringList failed;
    platform::RegistryKey key = platform::SettingsStore::instance().openKey(keyOf(window), false);
    // Without a usable key the controls keep what they show, and this counts as no failure: the
    // returned list is empty.
    if (!key.isValid())
        return failed;
    for (QLineEdit *e : ownEdits(window)) {
        if (!key.valueExists(e->objectName()))
            continue;
        bool ok = false;
        const QString v = key.readString(e->objectName(), &ok);
        if (ok)
            e->setText(v);
        else
            failed << e->objectName();
    }
    for (QSpinBox *s : ownSpins(window)) {
        if (!key.valueExists(s->objectName()))
            continue;
        bool ok = false;
        const int v = key.readInteger(s->objectName(), &ok);
        // setValue clamps to the range of the box: a stored 500 in a box limited to 100 becomes
        // 100.
        if (ok)
            s->setValue(v);
        else
            failed << s->objectName();
    }
    return failed;
}

QStringList GoodsWindowSettings::save(QWidget *window)
{
    QStringList failed;
    platform::RegistryKey key = platform::SettingsStore::instance().openKey(keyOf(window), true);
    for (QLineEdit *e : ownEdits(window)) {
        if (!key.writeString(e->objectName(), e->text()))
            failed << e->objectName();
    }
    for (QSpinBox *s : ownSpins(window)) {
        if (!key.writeInteger(s->objectName(), s->value()))
            failed << s->objectName();
    }
    return failed;
}

QString GoodsWindowSettings::failureMessage(const QString &controlName)
{
    return QStringLiteral("Ошибка работы в компоненте и параметре реестра ") + controlName;
}

} // namespace kestrel::stock
