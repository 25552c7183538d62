#pragma once

#include <QString>

namespace kestrel::app {

class CatalogueWindow;

/// What the start-up sequence shows the operator: its messages, the modal catalogue choice
/// and the splash's progress. The program answers with real windows; tests answer without
/// blocking and record what was shown.
class StartUpUi
{
public:
    virtual ~StartUpUi() = default;
    /// A message box with the given text; returns when the operator has read it.
    virtual void message(const QString &text) = 0;
    /// Shows the catalogue modally; returns when it is closed.
    virtual void runCatalogue(CatalogueWindow &catalogue) = 0;
    /// The splash gauge or label changed.
    virtual void progress(int gauge, const QString &info) {}
};

} // namespace kestrel::app
