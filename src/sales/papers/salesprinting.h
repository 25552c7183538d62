#pragma once

#include "base/result.h"
#include "sales/papers/invoicepaper.h"
#include "sales/papers/paperoptions.h"

#include <QStringList>

class QWidget;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::sales {

struct PaperCommand;

/// The output controls of the print panel: `CheckBox1` (preview or printer), `CheckBox2`
/// (the printer's top margin removed) and `SpinEdit1` (copies).
struct PrintPanelState
{
    bool preview = true;
    bool removeTop = false;
    int copies = 1;
};

/// The print commands of the "&Магазин" page: the print panel's buttons and the
/// "Документы" and pop-up items. Each gathers the current invoice once, builds the paper the
/// settings choose and previews it or sends it to the printer through reports::ReportViewer.
///
/// The panel's buttons recalculate the invoice first (the "в/+" rules run as from any other
/// start, so the invoice's `Oplata` is never inverted by a print); the menu items print
/// the invoice as it stands. Price tags clear the `Key` marks of the tags shown in one
/// transaction when their preview closes.
class SalesPrinting
{
public:
    SalesPrinting(data::DataModule &dm, int catalogueKod);

    /// The commands this class runs, by control or menu item id.
    static QStringList commands();
    /// Runs one of commands(); a failure carries the message for the user.
    Status run(const QString &command, const PrintPanelState &state, QWidget *parent);

    /// The settings of the papers as the settings window keeps them.
    PaperOptions options(const PrintPanelState &state) const;

    /// The failure of the price tags when no card is marked for them (no blank page is shown).
    static QString noPriceTagsMarked();

private:
    Status run(const PaperCommand &command, const PrintPanelState &state, QWidget *parent);
    Status recalculate();
    /// Lays out `forms` one after the other into one document (the first `copies` times in a
    /// preview) and previews it, or prints it as one job of `copies`.
    Status show(const QStringList &forms, InvoicePaper paper, PaperOptions options,
                const PrintPanelState &state, bool honourOutput, int copies, QWidget *parent);
    Status priceTags(const QString &formId, QWidget *parent);

    data::DataModule &m_dm;
    int m_catalogueKod;
};

} // namespace kestrel::sales
