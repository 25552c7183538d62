/*
 * Turns a database enumerator into its fixed name, which serves as the alias for the databases
 * reached through the session.
 */
#include "database.h"

namespace kestrel::data {

QString dbName(Db db)
{
    switch (db) {
    case Db::Catalogue:
        return QStringLiteral("BOX");
    case Db::Vado:
        return QStringLiteral("Vado");
    case Db::Vespera:
        return QStringLiteral("Vespera");
    case Db::BuhBRD:
        return QStringLiteral("BuhBRD");
    case Db::Account:
        return QStringLiteral("Account");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace kestrel::data
