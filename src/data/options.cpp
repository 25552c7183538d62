/*
 * Resolves a setting in two steps: the option definition found by control name supplies the
 * fallback, then the registry key of the given catalogue may override it.
 */
#include "options.h"

#include "optiondefs.h"

#include "platform/settingsstore.h"

namespace kestrel::data {

// Each catalogue number has its own key: 3 gives a path ending in FormAdmCFG3.
QString Options::keyFor(int catalogueKod)
{
    return QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormAdmCFG%1").arg(catalogueKod);
}

bool Options::checked(const QString &control) const
{
    const OptionDef *d = findOption(control);
    const bool def = d ? d->def.toBool() : false;
    auto key = platform::SettingsStore::instance().openKey(keyFor(m_kod), false);
    const QString name = control + QStringLiteral("Checked");
    // A missing key or value ends here; a value that exists but cannot be read as a boolean is
    // caught by `ok` below.
    if (!key.isValid() || !key.valueExists(name))
        return def;
    bool ok = false;
    const bool v = key.readBool(name, &ok);
    return ok ? v : def;
}

bool Options::checkedIfStored(const QString &control) const
{
    // The definition is not consulted, so a box whose design default is true still gives false
    // here until a value is stored, while `checked()` gives true.
    auto key = platform::SettingsStore::instance().openKey(keyFor(m_kod), false);
    bool ok = false;
    const bool v = key.isValid() ? key.readBool(control + QStringLiteral("Checked"), &ok) : false;
    return ok && v;
}

QString Options::text(const QString &control) const
{
    const OptionDef *d = findOption(control);
    // A check box keeps its caption as its text (some captions are choices).
    const QString def = !d                                  ? QString()
                        : d->kind == OptionDef::Kind::Check ? d->caption
                                                            : d->def.toString();
    auto key = platform::SettingsStore::instance().openKey(keyFor(m_kod), false);
    // The bare control name is used, so a check box can hold its text here beside its state under
    // the "Checked" suffix.
    if (!key.isValid() || !key.valueExists(control))
        return def;
    return key.readString(control);
}

int Options::number(const QString &control) const
{
    const OptionDef *d = findOption(control);
    const int def = d ? d->def.toInt() : 0;
    auto key = platform::SettingsStore::instance().openKey(keyFor(m_kod), false);
    if (!key.isValid() || !key.valueExists(control))
        return def;
    bool ok = false;
    const int v = key.readInteger(control, &ok);
    // The stored number is returned unclamped; the definition's minimum and maximum play no part.
    return ok ? v : def;
}

} // namespace kestrel::data
