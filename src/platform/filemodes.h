#pragma once

#include <QString>

namespace kestrel::platform {

/// The rights of the files the program creates. Stores, journals and lock files are shared by
/// the operators of one firm through the group of their data directory and kept from everyone
/// else; the options file is its user's alone.
namespace FileModes {

/// New files get no rights for others (umask 007), whatever the caller's shell had.
void restrictNewFiles();
/// A store, journal or lock file: read and write for its owner and the directory's group
/// (0660), and that group when the owner belongs to it.
void shareWithGroup(const QString &file);
/// A file only its user may read or write (0600).
void makePrivate(const QString &file);
/// Creates a data directory with every missing parent; each one created here gets 2770, so
/// files made in it later take its group.
bool makeDataDirectory(const QString &path);

} // namespace FileModes

} // namespace kestrel::platform
