/*
 * Builds the labelled edits of one certificate row and appends them to the caller's form layout.
 * Two local helpers create a text or date edit, bind it to the one data source passed in and add
 * it with its caption, so the order of the calls at the end is the order on the form.
 */
#include "certificateform.h"

#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbnumberedit.h"

#include <QFormLayout>

namespace kestrel::stock {

void addCertificateEdits(QWidget *owner, QFormLayout *form, engine::DataSource *source)
{
    auto edit = [&](const QString &caption, const QString &field, bool readOnly) {
        ui::DBEdit *e = readOnly ? new ui::DBNumberEdit(owner) : new ui::DBEdit(owner);
        // The object name is the prefix plus the field, for example "DBEditKod_Tovar".
        e->setObjectName(QStringLiteral("DBEdit") + field);
        e->setDataSource(source);
        e->setField(field);
        if (readOnly) {
            // Read-only is set on both the data link and the widget.
            e->link()->setReadOnly(true);
            e->setReadOnly(true);
        }
        form->addRow(caption, e);
    };
    auto date = [&](const QString &caption, const QString &field) {
        auto *d = new ui::DBDateEdit(owner);
        d->setObjectName(QStringLiteral("DBDateEdit") + field);
        d->setDataSource(source);
        d->setField(field);
        form->addRow(caption, d);
    };
    edit(QStringLiteral("Код"), QStringLiteral("Kod_Tovar"), true);
    edit(QStringLiteral("Кем выдан наименование, адрес организации"), QStringLiteral("Name"),
         false);
    date(QStringLiteral("Начало"), QStringLiteral("Date_Open"));
    date(QStringLiteral("Конец"), QStringLiteral("Date_Close"));
    edit(QStringLiteral("Учетный номер"), QStringLiteral("Num"), false);
    edit(QStringLiteral("Рег.Номер"), QStringLiteral("Reg_Num"), false);
    edit(QStringLiteral("Изготовитель"), QStringLiteral("Fab"), false);
}

} // namespace kestrel::stock
