/*
 * Runs the goods directory, certificate and warranty windows for other parts of the program. Each
 * window is a local object run modally, so results are copied out before the function returns and
 * destroys it. Chosen goods and certificates also pass through the data module's shared tables: a
 * pick is read from the current row of `Tovar`, and the certificate view is relinked before its
 * window opens.
 */
#include "stockapi.h"

#include "goodsdirectory.h"
#include "warrantytemplatewindow.h"

#include "data/datamodule.h"
#include "engine/table.h"
#include "ui/messages.h"

namespace kestrel::stock {

bool pickGoods(data::DataModule &dm, QWidget *parent, qint64 *kod, const GoodsPick &options,
               QList<qint64> *selected)
{
    GoodsDirectory window(dm, options.catalogueKod, options.period, parent);
    window.setMultiSelect(options.multiSelect);
    window.exec();
    // Closing without a choice leaves `*kod` and `*selected` as the caller set them.
    if (!window.picked())
        return false;
    engine::Table *tovar = dm.table(QStringLiteral("Tovar"));
    if (kod)
        *kod = tovar->fieldByName(QStringLiteral("Kod")).asInteger();
    if (selected)
        *selected = window.selectedCodes();
    return true;
}

void runGoodsDirectory(data::DataModule &dm, QWidget *parent, const GoodsPick &options)
{
    // `options.multiSelect` has no effect here; only the catalogue and the period are used.
    GoodsDirectory window(dm, options.catalogueKod, options.period, parent);
    window.exec();
}

Status bindCertificates(data::DataModule &dm, int catalogueKod, CertificateTarget target)
{
    const bool byLot = data::DataModule::certificatesByLot(catalogueKod);
    engine::Table *sert = dm.table(QStringLiteral("Sertif_Detail"));
    if (!sert)
        return Status::failure(QStringLiteral("Нет таблицы Sertif_Detail"));
    QString master;
    QString masterFields;
    QString order;
    if (target == CertificateTarget::ReceiptLine) {
        master = byLot ? QStringLiteral("TableDetail") : QStringLiteral("Detail");
        masterFields = byLot ? QStringLiteral("Kod") : QStringLiteral("Kod_Tovar");
    } else {
        // A card reaches its receipt line through its lot: KartaOborot → SKLADko → Detailko.
        master = byLot ? QStringLiteral("Detailko") : QStringLiteral("KartaOborot");
        // By goods code the card's own `Kod_Tovar` is enough, so the link starts at `KartaOborot`
        // and skips the lot and the receipt line.
        masterFields = byLot ? QStringLiteral("Kod") : QStringLiteral("Kod_Tovar");
    }
    order = byLot ? QStringLiteral("Kod_Prihod") : QStringLiteral("Kod_Tovar");
    // The view is closed and detached before its link fields change, so the new field name is
    // never applied to the old master.
    sert->close();
    sert->setMasterSource(nullptr);
    sert->setMasterFields(masterFields);
    sert->setMasterSource(dm.sourceOf(master));
    if (Status s = sert->open(); !s)
        return s;
    // These are the detail fields matched to the master's: by lot, a receipt line with `Kod` 12
    // shows certificates whose `Kod_Prihod` is 12.
    return sert->setIndexFieldNames(order);
}

void runCertificates(data::DataModule &dm, QWidget *parent, int catalogueKod,
                     CertificateTarget target)
{
    if (!ui::succeeded(parent, bindCertificates(dm, catalogueKod, target)))
        return;
    LineCertificatesWindow window(dm, target, parent);
    window.exec();
}

void runGuaranteeTemplate(data::DataModule &dm, QWidget *parent)
{
    WarrantyTemplateWindow window(dm, parent);
    window.exec();
}

} // namespace kestrel::stock
