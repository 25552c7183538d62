#pragma once

#include "base/result.h"
#include "reports/detailcolumns.h"
#include "reports/pagesetup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kestrel::reports {

class Report;

/// One column of a tabular form: the caption over it, the field printed in it, its width,
/// how its values print, and whether the summary totals it.
struct FormColumn
{
    enum class Kind { Text, Money, Quantity, Date };

    QString caption;
    QString field;
    double widthMm = 0.0;
    Kind kind = Kind::Text;
    bool total = false;
};

/// What rows a printed form reads. The form names its source; the code that prints it opens
/// the rows (binds the parameters, positions the view) and hands them to the report.
struct FormSource
{
    enum class Kind {
        None,  ///< no rows: a template or a single record set into labels by code
        Query, ///< a Local SQL statement with ":Name" parameters, run in a database
        Table, ///< a table view of the data module with its calculated and lookup fields
        Rows   ///< rows gathered by code for one print (reports::MemorySource)
    };

    Kind kind = Kind::None;
    /// Query: the database the statement runs in by default ("Vespera"); Table: the view's
    /// name ("Rashod"); Rows: what the rows are.
    QString name;
    /// Query: the statement.
    QString sql;
    /// The fields the form prints; with the data model they let a test catch a misspelt name.
    QStringList fields;

    static FormSource none() { return {}; }
    static FormSource query(const QString &database, const QString &sql,
                            const QStringList &fields = {})
    {
        return {Kind::Query, database, sql, fields};
    }
    static FormSource table(const QString &view, const QStringList &fields = {})
    {
        return {Kind::Table, view, QString(), fields};
    }
    static FormSource rows(const QString &what, const QStringList &fields)
    {
        return {Kind::Rows, what, QString(), fields};
    }
};

/// The look of a form's column grid: the framed caption row in the column header, the framed
/// cells of the detail row, and the totals line in the summary.
struct FormGrid
{
    double headerHeightMm = 6.0;
    double rowHeightMm = 5.5;
    double totalHeightMm = 8.0;
    /// Printed left of the first total, bold.
    QString totalCaption = QStringLiteral("Итого:");
    /// Captions and totals bold; cells in the report font.
    bool boldCaptions = true;
};

/// A printed form declared as data: its id (the form's established name, "TQRLKod"), its
/// title, the rows it reads, its paper, its column grid and the bands beyond the grid.
///
/// build() turns the declaration into a report: page setup, title, detail columns, then the
/// grid (named elements "Caption_<field>", "Field_<field>", "Total_<field>"), then the form's
/// own bands. The code that prints the form opens its rows, sets the texts that depend on the
/// print (labels found by name) and lays the report out; it never draws the form itself.
struct FormDefinition
{
    QString id;
    QString title;
    /// The subsystem that prints it ("stock", "sales"), for lists and tests.
    QString area;
    FormSource source;
    PageSetup page;
    QList<FormColumn> columns;
    FormGrid grid;
    DetailColumns detailColumns;
    /// Two identical halves: the distance of the second half from the first in millimetres
    /// (Report::setSideBySideOffset); 0 prints one.
    double sideBySideOffsetMm = 0.0;
    /// Without rows the form prints its headings (true) or no page at all (false).
    bool printIfEmpty = true;
    /// Declares the title, page header and footer, groups, children, sub-details and summary
    /// lines; called after the grid is in place. Empty for a form that is all grid.
    std::function<void(Report &)> bands;

    /// Refuses a definition without an id or title, a query source without a statement, a
    /// view source without a view name, a column without a field or width, a
    /// total on a text column, or a grid wider than the paper between its margins (than one
    /// detail column, than one half).
    Status check() const;
    /// Declares the form on an empty report.
    void build(Report &report) const;
    std::unique_ptr<Report> createReport() const;
};

} // namespace kestrel::reports
