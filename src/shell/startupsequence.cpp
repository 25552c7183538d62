#include "startupsequence.h"

#include "mainwindow.h"

#include "admin/adminapi.h"
#include "cataloguelink.h"
#include "directories/directoriesrules.h"

#include "data/datamodule.h"
#include "data/names.h"
#include "engine/table.h"
#include "platform/keyboardlayout.h"
#include "ui/commandmenus.h"
#include "ui/messages.h"

#include <QAction>
#include <QMenu>

namespace kestrel::shell {

bool StartUpSequence::run()
{
    MainWindow &w = m_window;
    w.m_startUpDone = true;
    const ui::WindowResult login =
        w.open(QStringLiteral("TFormPassword"), int(admin::LoginMode::StartUp));
    w.m_lastLoginOk = login.accepted;
    w.m_typedPassword = login.text;
    w.m_menus->refresh();
    if (!w.m_lastLoginOk) {
        w.journal(QStringLiteral("Попытка входа в систему:{") + w.now() + QStringLiteral("}[") +
                  w.m_dm->workSession().userName() + QStringLiteral("]<") + w.databaseCaption() +
                  u'>');
        w.m_closeWithoutQuestion = true;
        w.close();
        return false;
    }
    w.journal(QStringLiteral("Вход в систему:{") + w.now() + QStringLiteral("}[") +
              w.m_dm->workSession().userName() + QStringLiteral("]<") + w.databaseCaption() + u'>');
    w.setOperatorText();
    if (w.m_catalogue && w.m_catalogue->reportsMode())
        w.open(QStringLiteral("TQR"));
    w.applyQuantityFormat();
    platform::KeyboardLayout::set(platform::KeyboardLayout::russian);
    w.persistControls(ui::PersistDirection::Restore);
    checkFirmName();
    w.applyOptionsAtLogin();
    showTodaysInvoices();
    return true;
}

void StartUpSequence::showTodaysInvoices()
{
    MainWindow &w = m_window;
    engine::Table *naklad = w.m_dm->table(names::view::Naklad);
    if (!naklad || !naklad->isActive())
        return;
    // The shop page starts on the operator's own invoices of today, on the newest of them, so
    // that the first goods the operator adds never land in an old invoice. The numbering
    // window shows the same boxes ticked; unticking them there shows every invoice.
    data::FilterState &filter = w.m_dm->filterState();
    filter.nakladFilterOn = true;
    filter.todayOnly = true;
    filter.operatorOnly = true;
    // The login stands whatever the reads answer: a failed re-read shows the rows read before.
    if (!w.m_dm->applyFilter(names::view::Naklad))
        (void)naklad->refresh();
    (void)naklad->last();
}

void StartUpSequence::checkFirmName()
{
    MainWindow &w = m_window;
    engine::Table *rekviz = w.m_dm->table(QStringLiteral("REKVIZ"));
    directories::FirmName firm;
    // Bounded, so that an operator who keeps clearing the name is not held for ever: the last
    // pass leaves the computer's name in place without opening the directory again.
    const int passes = 4;
    for (int pass = 1; pass <= passes && firm.missing(); ++pass) {
        ui::showInfo(&w, QStringLiteral("ВВЕДИТЕ НАИМЕНОВАНИЕ ВАШЕЙ ФИРМЫ!"));
        w.open(QStringLiteral("TFRekvizit"));
        if (!firm.missing())
            break;
        ui::showInfo(&w, QStringLiteral("КОМПЬЮТЕР ВВОДИТ НАИМЕНОВАНИЕ ВАШЕЙ ФИРМЫ!"));
        if (Status s = firm.writePlaceholder(rekviz, MainWindow::firmPlaceholder()); !s)
            w.error(s.error());
        if (pass < passes)
            w.open(QStringLiteral("TFRekvizit"));
    }
    w.showLogo();
}

} // namespace kestrel::shell
