#pragma once

#include <QString>

namespace kestrel::data {

/// Reads the options of one working database from the settings store, as the settings window
/// keeps them: key "Software\Brindle\Kestrel-2000+\FormAdmCFG" + the catalogue `Kod`; a check
/// box is the boolean value control + "Checked", an edit box the string value named after the
/// control, a spin box the integer value. A value that is missing (or unreadable) gives the
/// control's design default from `optionDefs()`. Each call reads afresh, so a changed option
/// takes effect at its next use.
class Options
{
public:
    explicit Options(int catalogueKod)
        : m_kod(catalogueKod)
    {}

    static QString keyFor(int catalogueKod);

    bool checked(const QString &control) const;
    /// A check box as stored; false while nothing is stored for it (start-up reads the
    /// certificate option this way, before the settings window has ever written its defaults).
    bool checkedIfStored(const QString &control) const;
    QString text(const QString &control) const;
    int number(const QString &control) const;

private:
    int m_kod;
};

} // namespace kestrel::data
