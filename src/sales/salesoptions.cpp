/*
 * Reads options of one catalogue row, with local defaults as the last resort. data::Options
 * answers when the shared list declares the control or a value is stored for it; otherwise the
 * table here does. A control absent from that table too gives false, an empty text or 0.
 */
#include "salesoptions.h"

#include "data/optiondefs.h"
#include "data/options.h"
#include "platform/settingsstore.h"

#include <QHash>
#include <QVariant>

namespace kestrel::sales {

namespace {

// Design defaults of the settings window's controls used here.
const QHash<QString, QVariant> &fallbacks()
{
    static const QHash<QString, QVariant> defaults{
        {QStringLiteral("SpinEditSeek"), 1},
        {QStringLiteral("EditNameArx"), QStringLiteral(" arj.exe ")},
        {QStringLiteral("EditCommandArx"), QStringLiteral(" a ")},
        {QStringLiteral("EditPathNaklad"), QStringLiteral("c:\\Dazud.db\\db\\in\\")},
        {QStringLiteral("CheckBoxSertif"), true},
    };
    return defaults;
}

bool hasValue(int kod, const QString &name)
{
    auto key = platform::SettingsStore::instance().openKey(data::Options::keyFor(kod), false);
    return key.isValid() && key.valueExists(name);
}

} // namespace

bool SalesOptions::checked(const QString &control) const
{
    // A check state is stored under the control's name plus "Checked": CheckBoxSertif is looked up
    // as CheckBoxSertifChecked, while the option list and the defaults use the plain name.
    if (!data::findOption(control) && !hasValue(m_kod, control + QStringLiteral("Checked")))
        return fallbacks().value(control, false).toBool();
    return data::Options(m_kod).checked(control);
}

QString SalesOptions::text(const QString &control) const
{
    if (!data::findOption(control) && !hasValue(m_kod, control))
        return fallbacks().value(control).toString();
    return data::Options(m_kod).text(control);
}

int SalesOptions::number(const QString &control) const
{
    if (!data::findOption(control) && !hasValue(m_kod, control))
        return fallbacks().value(control, 0).toInt();
    return data::Options(m_kod).number(control);
}

} // namespace kestrel::sales
