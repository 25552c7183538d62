#pragma once

#include <QDialog>

class QLineEdit;

namespace kestrel::data {
class DataModule;
}
namespace kestrel::ui {
class DBLookupCombo;
}
namespace kestrel::ui {
class DBGrid;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::directories {

/// The client card "Клиенты": every requisite of the current client of `Klient_` in a form,
/// beside a read-only list of the clients; picking a row there shows that client. Closing
/// stores a changed field even without Post.
/// The established window name: Tf_Klient.
class ClientCard : public QDialog
{
    Q_OBJECT
public:
    explicit ClientCard(data::DataModule &dm, QWidget *parent = nullptr);

    ui::DBGrid *list() const { return m_list; }
    ui::DBNavigator *navigator() const { return m_navigator; }
    QLineEdit *searchEdit() const { return m_search; }
    ui::DBLookupCombo *kindBox() const { return m_kind; }

    void search(const QString &text);
    /// A click on "Вид фирмы:": the ownership forms in the small directory window.
    void editKinds();
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    data::DataModule &m_dm;
    ui::DBGrid *m_list;
    ui::DBNavigator *m_navigator;
    QLineEdit *m_search;
    ui::DBLookupCombo *m_kind;
};

} // namespace kestrel::directories
