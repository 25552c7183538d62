/*
 * Edits the picture record of the current seller through the shared `Pict` view. Choosing a file
 * checks it, loads it into the picture field and posts the record at once, whereas a change to the
 * `Ps` text waits for the next load or for closing. The preview reads the last chosen file by its
 * path, not the stored picture.
 */
#include "sellerpicturewindow.h"

#include "picturepreview.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/datasource.h"
#include "engine/table.h"
#include "ui/dbedit.h"
#include "ui/dbpicture.h"
#include "ui/fieldlink.h"
#include "ui/imagefilechooser.h"
#include "ui/messages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::directories {

SellerPictureWindow::SellerPictureWindow(data::DataModule &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_picture(new ui::DBPicture(this))
    , m_fileLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("FormPict"));
    setWindowTitle(QStringLiteral("Картинка"));
    // Both controls share this source, so the picture and the `Ps` text belong to one record and
    // are posted or cancelled together.
    engine::DataSource *ds = dm.sourceOf(names::view::Pict);
    m_picture->setObjectName(QStringLiteral("DBImage1"));
    m_picture->setDataSource(ds);
    m_picture->setField(names::field::Pict::Pick);
    auto *ps = new ui::DBEdit(this);
    ps->setObjectName(QStringLiteral("DBEditPs"));
    ps->setDataSource(ds);
    ps->setField(names::field::Pict::Ps);
    auto *choose = new QPushButton(QStringLiteral("Файл..."), this);
    choose->setObjectName(QStringLiteral("ButtonFile"));
    auto *show = new QPushButton(QStringLiteral("Просмотр"), this);
    show->setObjectName(QStringLiteral("ButtonPreview"));
    for (QPushButton *b : {choose, show})
        b->setAutoDefault(false);
    m_fileLabel->setObjectName(QStringLiteral("LabelFile"));
    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("PS"), this));
    panel->addWidget(ps, 1);
    panel->addWidget(choose);
    panel->addWidget(m_fileLabel, 1);
    panel->addWidget(show);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 1);
    layout->addLayout(panel);
    connect(choose, &QPushButton::clicked, this, &SellerPictureWindow::chooseFile);
    connect(show, &QPushButton::clicked, this, &SellerPictureWindow::preview);
    resize(560, 420);
}

void SellerPictureWindow::chooseFile()
{
    const QString path = ui::ImageFileChooser::choose(this, QStringLiteral("Картинка"));
    // An empty path means no file was picked; the record and the file label stay as they are.
    if (path.isEmpty())
        return;
    if (Status s = loadFile(path); !s)
        ui::showError(this, s.error());
}

Status SellerPictureWindow::loadFile(const QString &path)
{
    // Path and label are set before the checks, so a refused file is still named in the window and
    // is the one preview() opens.
    m_file = path;
    m_fileLabel->setText(QFileInfo(path).fileName());
    engine::Table *pict = m_dm.table(names::view::Pict);
    engine::Table *seller = m_dm.table(names::view::REKVIZ);
    if (!pict || !seller || seller->isEmpty())
        return Status::failure(QStringLiteral("Нет текущей фирмы"));
    // Checked before the record is touched, so a refused file neither starts an edit nor appends a
    // row.
    if (ui::ImageFileChooser::readAccepted(path).isEmpty())
        return Status::failure(ui::ImageFileChooser::refusedMessage(path));
    Status s;
    // An edit already under way, such as a changed `Ps` text, is continued and not restarted. With
    // no record yet, one is appended and tied to the seller by its code before the picture goes
    // in.
    if (pict->state() == engine::Table::State::Browse) {
        if (pict->isEmpty()) {
            s = pict->append();
            if (s)
                s = pict->fieldByName(names::field::Pict::Kod_Prodavca)
                        .setValue(seller->fieldByName(names::field::REKVIZ::KOD).asFloat());
        } else {
            s = pict->edit();
        }
    }
    if (s)
        s = m_picture->loadFile(path);
    if (s)
        s = ui::FieldLink::postPending(pict);
    // Each step above runs only if the one before succeeded. Any failure drops the whole edit,
    // including a `Ps` text typed earlier.
    if (!s)
        pict->cancel();
    return s;
}

void SellerPictureWindow::preview()
{
    if (m_file.isEmpty())
        return;
    PicturePreview window(m_file, this);
    window.exec();
}

// Every way of closing stores a pending edit, rejecting included. If the post is refused, the
// error is shown, the edit is dropped and the window still closes.
void SellerPictureWindow::done(int result)
{
    engine::Table *pict = m_dm.table(names::view::Pict);
    if (Status s = ui::FieldLink::postPending(pict); !s) {
        ui::showError(this, s.error());
        pict->cancel();
    }
    QDialog::done(result);
}

} // namespace kestrel::directories
