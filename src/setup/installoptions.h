#pragma once

#include <QString>

namespace kestrel::setup {

/// What an installation run is asked to do (the command line of kestrel-setup).
struct InstallOptions
{
    enum class Size { Small, Large };

    QString configFile;         ///< the installation settings ("install.ini")
    bool force = false;         ///< complete an existing installation instead of refusing
    bool demo = false;          ///< fill the sample firm
    Size size = Size::Small;    ///< Large: a busy shop's five years (implies the sample firm)
    double scale = 1.0;         ///< fraction of the large size, for tests
    QString adminPassword;      ///< empty: the installer makes one up
    QString cataloguePassword;  ///< empty: the settings file's, else one made up
    QString supervisorPassword; ///< empty: the installer makes one up
    /// A server database (`postgresql://host/firm`) to keep the databases in, one schema each;
    /// empty: the folders under the data root. The catalogue stays in its folder.
    QString store;
};

} // namespace kestrel::setup
