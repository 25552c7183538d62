#pragma once

#include <QString>

namespace kestrel::platform {

/// Who holds a lock on a file, for a message while the program waits for it: the user and
/// the program of a process of this machine that has a lock on it ("ivanov, kestrel"). Empty
/// when nobody here holds one or it cannot be known (a store on another machine's share).
QString lockHolder(const QString &filePath);

} // namespace kestrel::platform
