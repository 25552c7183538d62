/*
 * Checks a declarative description of a printed form and turns it into a report. build() passes
 * the page settings on, lets buildGrid() make the caption, field and total cells from the column
 * list, and finally runs the form's own callback. check() is separate: build() does not call it,
 * and it changes nothing. createReport() wraps build() around a new report that the caller owns.
 */
#include "reports/formdefinition.h"

#include "reports/report.h"

#include <algorithm>

namespace kestrel::reports {

namespace {

// Tolerance in millimetres, so that rounding in a sum of column widths does not reject a grid that
// exactly fills the paper.
const double kEpsilon = 0.05;

bool isNumber(FormColumn::Kind kind)
{
    return kind == FormColumn::Kind::Money || kind == FormColumn::Kind::Quantity;
}

// Used for both the field and its total, so a column and its sum print with the same decimals: two
// for money, three for quantities.
DisplayFormat formatOf(FormColumn::Kind kind)
{
    switch (kind) {
    case FormColumn::Kind::Money:
        return DisplayFormat::money();
    case FormColumn::Kind::Quantity:
        return DisplayFormat::number(3);
    case FormColumn::Kind::Date:
        return DisplayFormat::date();
    case FormColumn::Kind::Text:
        break;
    }
    return DisplayFormat();
}

void buildGrid(Report &report, const FormDefinition &form)
{
    if (form.columns.isEmpty())
        return;
    const FormGrid &grid = form.grid;
    ReportBand &head = report.columnHeader();
    ReportBand &detail = report.detail();
    // One running left edge serves the caption, the field and the total of a column, which keeps
    // the three aligned down the page.
    double x = 0;
    // A negative value means that no column is totalled; 0 is a real position, that of a totalled
    // first column.
    double firstTotal = -1;
    for (const FormColumn &c : form.columns) {
        head.add(ReportElement::label({x, 0, c.widthMm, grid.headerHeightMm}, c.caption)
                     .setName(QStringLiteral("Caption_") + c.field)
                     .setBold(grid.boldCaptions)
                     .setFrame()
                     .setAlignment(Qt::AlignCenter));
        const bool number = isNumber(c.kind);
        const int align =
            number ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        detail.add(
            ReportElement::field({x, 0, c.widthMm, grid.rowHeightMm}, c.field, formatOf(c.kind))
                .setName(QStringLiteral("Field_") + c.field)
                .setFrame()
                .setAlignment(align)
                .setZeroBlank(number));
        if (c.total) {
            if (firstTotal < 0)
                firstTotal = x;
            // The cell starts 1 mm down and is 2 mm shorter than the band, leaving 1 mm free above
            // and below.
            report.summary().add(ReportElement::sum({x, 1, c.widthMm, grid.totalHeightMm - 2},
                                                    c.field, formatOf(c.kind))
                                     .setName(QStringLiteral("Total_") + c.field)
                                     .setBold(grid.boldCaptions)
                                     .setAlignment(Qt::AlignRight | Qt::AlignVCenter));
        }
        x += c.widthMm;
    }
    head.setHeight(grid.headerHeightMm);
    detail.setHeight(grid.rowHeightMm);
    // Without totals the summary band is left as it is. Otherwise the caption takes the width
    // before the first total: with columns of 20, 60 and 30 mm and a total on the third, it is 80
    // mm wide. A total in the first column leaves no room for it.
    if (firstTotal >= 0) {
        if (firstTotal > 0 && !grid.totalCaption.isEmpty())
            report.summary().add(
                ReportElement::label({0, 1, firstTotal, grid.totalHeightMm - 2}, grid.totalCaption)
                    .setName(QStringLiteral("TotalCaption"))
                    .setBold(grid.boldCaptions));
        report.summary().setHeight(grid.totalHeightMm);
    }
}

} // namespace

// Stops at the first problem found, so the message names one fault at a time. A form without
// columns passes, since its content can come from the callback.
Status FormDefinition::check() const
{
    if (id.trimmed().isEmpty())
        return Status::failure(QStringLiteral("A printed form needs an id."));
    if (title.trimmed().isEmpty())
        return Status::failure(QStringLiteral("The printed form %1 needs a title.").arg(id));
    if (source.kind == FormSource::Kind::Query && source.sql.trimmed().isEmpty())
        return Status::failure(
            QStringLiteral("The printed form %1 reads a query without a statement.").arg(id));
    if (source.kind == FormSource::Kind::Table && source.name.trimmed().isEmpty())
        return Status::failure(
            QStringLiteral("The printed form %1 reads a view without a name.").arg(id));
    double width = 0;
    for (const FormColumn &c : columns) {
        if (c.field.isEmpty() || c.widthMm <= 0)
            return Status::failure(
                QStringLiteral("The column \"%1\" of %2 needs a field and a width.")
                    .arg(c.caption, id));
        if (c.total && !isNumber(c.kind))
            return Status::failure(
                QStringLiteral("The column %1 of %2 is not a number and cannot be totalled.")
                    .arg(c.field, id));
        width += c.widthMm;
    }
    // The grid has to fit one detail column, not the whole page: 190 mm of content in two columns
    // with a 10 mm gap and no fixed width leaves 90 mm.
    double room = detailColumns.columnWidth(page.contentWidthMm());
    // With side-by-side printing the offset is a second limit, and the smaller of the two counts.
    if (sideBySideOffsetMm > 0.0)
        room = std::min(room, sideBySideOffsetMm);
    if (width > room + kEpsilon)
        return Status::failure(
            QStringLiteral("The columns of %1 take %2 mm; the paper holds %3 mm.")
                .arg(id)
                .arg(width, 0, 'f', 1)
                .arg(room, 0, 'f', 1));
    return {};
}

void FormDefinition::build(Report &report) const
{
    report.setTitle(title);
    report.setPageSetup(page);
    report.setDetailColumns(detailColumns);
    report.setSideBySideOffset(sideBySideOffsetMm);
    report.setPrintIfEmpty(printIfEmpty);
    buildGrid(report, *this);
    // The callback runs last, so it finds the grid's bands already filled and can add to them or
    // override the settings above.
    if (bands)
        bands(report);
}

std::unique_ptr<Report> FormDefinition::createReport() const
{
    auto report = std::make_unique<Report>();
    build(*report);
    return report;
}

} // namespace kestrel::reports
