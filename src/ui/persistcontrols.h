#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kestrel::ui {

enum class PersistDirection { Restore, Save };

/// Keeps the plain edit boxes, spin boxes and check boxes of a window in a settings key,
/// one value per control named after it. Edit and check boxes keep their text (for a check
/// box its caption, which some windows change to show a mode), spin boxes their value as an
/// integer. Restoring reads the values that exist and writes the missing ones from the
/// controls; saving writes every value. Data-aware controls and controls without a name are
/// left alone, and so are controls with the property notPersistedProperty() set true (those
/// that run a command on every change). `error` receives the name of each control whose value could
/// not be kept.
inline const char *notPersistedProperty()
{
    return "kestrelNotPersisted";
}

void persistControls(QWidget *form, const QString &key, PersistDirection direction,
                     const std::function<void(const QString &control)> &error);

} // namespace kestrel::ui
