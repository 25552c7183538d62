#pragma once

#include <QString>

namespace kestrel::platform {

/// Where the program's files live on this machine.
///
/// The program names its fixed places the way it always has ("c:\super.db\db",
/// "C:\Dazud.Db\Db", "C:\ost.dbf"); this class maps such names under one data root, so every
/// installation keeps its catalogue, reference tables, settings and scratch files together.
/// It never touches a path outside the root for a drive-letter or relative name.
class Paths
{
public:
    /// The data root: $KESTREL_ROOT when set and non-empty, else the user's data directory
    /// plus "/kestrel". The directory is created when missing.
    static QString dataRoot();

    /// Maps a program path to a native one.
    /// - "C:\..." (any case) is the data root itself; any other drive letter X maps to
    ///   <root>/x, so "D:\buf" is <root>/d/buf.
    /// - '\' and '/' both separate; "." is dropped and ".." is resolved lexically and never
    ///   climbs above the drive's root.
    /// - Each component that already exists on disk is matched case-insensitively, so
    ///   "C:\Dazud.db" and "C:\Dazud.Db" are one folder; a missing component keeps the
    ///   spelling given.
    /// - A relative path is relative to the data root and mapped the same way.
    /// - A native absolute path ("/home/x") is kept literally, without trailing separators.
    /// An empty path stays empty: it names no place, not the root.
    static QString map(const QString &path);

    /// True when the mapped path is an existing directory.
    static bool isDirectory(const QString &path);
};

} // namespace kestrel::platform
