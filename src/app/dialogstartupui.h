#pragma once

#include "startupui.h"

namespace kestrel::app {

/// The program's own answers to the start-up: message boxes and the modal catalogue window.
class DialogStartUpUi : public StartUpUi
{
public:
    void message(const QString &text) override;
    void runCatalogue(CatalogueWindow &catalogue) override;
};

} // namespace kestrel::app
