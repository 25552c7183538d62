#pragma once

#include <QString>

class QWidget;

namespace kestrel::shell {

/// What the main window asks of the database catalogue window, which lives in the start-up
/// code: the working database's caption and name, the reference path, the start-up choices and
/// the catalogue as a picker for a database switch.
class CatalogueLink
{
public:
    virtual ~CatalogueLink() = default;

    /// The catalogue window's caption: the working directory in use.
    virtual QString caption() const = 0;
    /// `Name` of the current catalogue row.
    virtual QString currentName() const = 0;
    /// `Kod` of the database chosen last.
    virtual int tag() const = 0;
    /// The reference directory of the catalogue window.
    virtual QString referencePath() const = 0;
    /// "Открыть режим \"ОТЧЕТЫ\" для регламента" as ticked at start-up.
    virtual bool reportsMode() const = 0;
    /// Shows the catalogue modally in its switch mode; true when a database was chosen.
    virtual bool chooseForSwitch(QWidget *parent) = 0;
    /// Presses the catalogue window's "Работа с БД".
    virtual void runDatabaseWork() = 0;
};

} // namespace kestrel::shell
