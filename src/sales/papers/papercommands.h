#pragma once

#include <QString>
#include <QStringList>

namespace kestrel::sales {

/// How a print command of the receipt orders, certificates, warranty card, stickers and price
/// tags chooses its paper and its output.
struct PaperCommand
{
    enum class Output {
        Preview, ///< always the preview
        Panel    ///< `CheckBox1` decides between preview and printer
    };

    const char *id;
    /// The form; empty for price tags by the setting `SpinEditCennik`.
    const char *form;
    /// The form when the invoice is `Legal` (an external document); empty: `form` always.
    const char *legalForm;
    Output output;
    bool prelude; ///< recalculates the invoice first
    bool margins; ///< `CheckBox2` sets the top and bottom margins
    bool tags;    ///< price tags over the marked stock cards, their marks cleared after
};

/// The command of that id, or nullptr.
const PaperCommand *findPaperCommand(const QString &id);
QStringList paperCommandIds();
/// The price tag form of the setting `SpinEditCennik`: 1 big, 2 medium, 3 mini, any other
/// value big.
QString priceTagForm(int setting);

} // namespace kestrel::sales
