#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QTabWidget;

namespace kestrel::data {
class DataModule;
struct OptionDef;
} // namespace kestrel::data
namespace kestrel::engine {
class Table;
}

namespace kestrel::admin {

class AccessPage;

/// The settings window: the options of one working database, the user administration, the
/// advertising text of the documents and a view of the database's catalogue row.
///
/// Every option control is built from `data::optionDefs()` with its component name, caption
/// and design default, so the window and `data::Options` agree. The options live under
/// `data::Options::keyFor(catalogueKod)`; showing the window loads them (writing the defaults
/// of values still missing), "&Принять" saves them.
/// The established window name: TFormAdmCFG.
class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Direction { Load, Save };

    SettingsWindow(data::DataModule &dm, int catalogueKod, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    static QString caption();

    /// Loads or saves every option, value by value; a value that fails is reported with
    /// "Ошибка работы в компоненте и параметре реестра " + its name and the rest go on.
    void transfer(Direction direction);
    void load() { transfer(Direction::Load); }
    void save() { transfer(Direction::Save); }

    /// 1 while the options are being loaded.
    int tag() const { return m_tag; }
    int catalogueKod() const { return m_kod; }
    AccessPage *accessPage() const { return m_access; }

    /// The next document name of `CheckBoxDokName` and `CheckBoxLargDok`.
    static QString nextDocumentName(const QString &current);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildOptionPage(const QString &page);
    QWidget *buildNotesPage();
    void addCatalogueRow(QWidget *page);

    data::DataModule &m_dm;
    int m_kod;
    int m_tag = 0;
    QTabWidget *m_pages = nullptr;
    AccessPage *m_access = nullptr;
    engine::Table *m_box = nullptr;
    QList<QPair<const data::OptionDef *, QWidget *>> m_controls; ///< component order
};

} // namespace kestrel::admin
