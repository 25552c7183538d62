#pragma once

#include <QString>

namespace kestrel::platform {

/// The active keyboard layout, as the codes the program shows and sets: "00000419" for
/// Russian and "00000409" for English.
///
/// On X11 with setxkbmap available the layout of the X server is read and switched. Where
/// that is not possible (offscreen, Wayland, no setxkbmap) a stand-in remembers the last
/// choice for this run, starting with English, so the indicator and the login window still
/// behave consistently.
class KeyboardLayout
{
public:
    static inline const QString russian = QStringLiteral("00000419");
    static inline const QString english = QStringLiteral("00000409");

    static QString current();
    /// Switches to `code`; false for an unknown code or when the switch failed.
    static bool set(const QString &code);
    /// Russian becomes English and anything else Russian.
    static bool toggle();

    /// True when the X server's layout is used, false for the in-memory stand-in.
    static bool usesX11();
};

} // namespace kestrel::platform
