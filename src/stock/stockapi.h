#pragma once

// What other windows ask of the goods directory and the certificate windows. Each call opens
// its window modally and destroys it afterwards; callers read only the results.

#include "base/result.h"
#include "stock/goodsreportforms.h"
#include "stock/linecertificateswindow.h"
#include "stock/quantitydialog.h"
#include "stock/receiptforms.h"
#include "stock/stockcommands.h"
#include "stock/workingperiod.h"

#include <QList>

class QWidget;

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// Options of a goods pick.
struct GoodsPick
{
    int catalogueKod = 1;            ///< working database whose options apply
    WorkingPeriod *period = nullptr; ///< the main window's period, followed when set
    bool multiSelect = false;        ///< let the operator mark several rows
};

/// Shows the goods directory as a picker. True when "ВЫБОР ТОВАРА" closed it; then `Tovar`
/// stands on the chosen goods, `*kod` holds its code and `*selected` (when given) the codes
/// of the marked rows (the current one without multi-selection).
bool pickGoods(data::DataModule &dm, QWidget *parent, qint64 *kod, const GoodsPick &options = {},
               QList<qint64> *selected = nullptr);

/// Shows the goods directory for browsing and editing (no result).
void runGoodsDirectory(data::DataModule &dm, QWidget *parent, const GoodsPick &options = {});

/// Binds `Sertif_Detail` to the receipt line or the stock card as the certificate option of
/// the working database says (by lot: `Kod_Prihod` = the line's `Kod`; else by goods code)
/// and shows the certificate window.
void runCertificates(data::DataModule &dm, QWidget *parent, int catalogueKod,
                     CertificateTarget target);
/// Binds `Sertif_Detail` as `runCertificates` does, without a window; fails when the view
/// does not open again.
Status bindCertificates(data::DataModule &dm, int catalogueKod, CertificateTarget target);

/// Shows the warranty card template of the current seller.
void runGuaranteeTemplate(data::DataModule &dm, QWidget *parent);

} // namespace kestrel::stock
