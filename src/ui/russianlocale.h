#pragma once

class QCoreApplication;

namespace kestrel::ui {

/// Makes everything Qt shows itself Russian: the standard buttons, file dialogs and calendar
/// texts (Qt's own translation `qtbase_ru`, from the Qt translations package) and the number
/// and date formats (the Russian locale as the default). Call once, after the application
/// object exists. False when the translation file is missing; the formats are set anyway.
bool installRussianLocale(QCoreApplication &application);

} // namespace kestrel::ui
