#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QString>

namespace kestrel::setup::import {

/// The Russian code pages older tables keep their text in, by their DOS number (866, 1251).
/// Conversion goes through the C library's iconv, which knows both.
namespace Codepage {

/// True for a code page this import converts.
bool isKnown(int codepage);
/// The text of `bytes` in `codepage`; fails on a byte sequence the code page lacks.
Result<QString> decode(const QByteArray &bytes, int codepage);
/// `text` in `codepage`; fails on a character the code page lacks. The tests write their
/// tables with it.
Result<QByteArray> encode(const QString &text, int codepage);

} // namespace Codepage

} // namespace kestrel::setup::import
