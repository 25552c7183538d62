#pragma once

#include "base/result.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace kestrel::engine {
class DataSource;
class Table;
} // namespace kestrel::engine

namespace kestrel::ui {
class DBGrid;
class DBLabel;
class DBNavigator;
} // namespace kestrel::ui

namespace kestrel::app {

/// The database catalogue window: the operator chooses the working database (a row of the
/// catalogue table `BOX`) here at start-up, and other windows use it later as a picker.
///
/// It lives for the whole run. Its caption is the working directory in use and its tag the
/// `Kod` of the chosen database; "В Ы Б О Р" sets both and the confirmation flag. The
/// administrator's part (the catalogue grid, the reference path, the table utility) is
/// behind the catalogue administrator password.
/// The established window name: TFormBD.
class CatalogueWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int CollapsedHeight = 221;
    static constexpr int ExpandedHeight = 370;
    static constexpr int FormWidth = 590;

    /// Asks for a password: returns false when cancelled; `answer` comes in with the text to
    /// offer and goes out with the typed one.
    using PasswordPrompt = std::function<bool(QWidget *parent, const QString &title,
                                              const QString &prompt, QString &answer)>;
    /// Creates the table utility window run by "Работа с БД".
    using UtilityFactory = std::function<QDialog *(QWidget *parent)>;

    enum class RegistryDirection { Load, Save };

    /// Creates the window and loads the reference path from the registry.
    explicit CatalogueWindow(QWidget *parent = nullptr);
    ~CatalogueWindow() override;

    /// The fixed directory and file of the catalogue table.
    static QString catalogueDirectory() { return QStringLiteral("c:\\super.db\\db"); }
    static QString catalogueFileName() { return QStringLiteral("BOX.DB"); }
    static QString registryKey()
    {
        return QStringLiteral("Software\\Brindle\\Kestrel-2000+\\FormBD");
    }
    static QString adminHashKey()
    {
        return QStringLiteral("Software\\Brindle\\Kestrel-2000+\\Install");
    }
    static QString adminHashValue() { return QStringLiteral("CatalogueAdminHash"); }
    static QString defaultReferencePath() { return QStringLiteral("C:\\Dazud.Db\\Db"); }

    /// Opens the catalogue table; the caption becomes the first row's directory.
    Status openCatalogue();
    /// Brings the catalogue's store to the program's schema version, or refuses one that a
    /// newer program wrote.
    Status upgradeCatalogue();
    engine::Table *catalogueTable() const { return m_box; }
    /// "Работа с БД" (`Button4`): the table utility over the catalogue's database.
    QPushButton *databaseWorkButton() const { return m_button4; }
    engine::DataSource *catalogueSource() const { return m_dsBox; }

    /// Set to 1 by "В Ы Б О Р"; callers reset it before they show the window.
    int confirmationFlag() const { return m_confirmation; }
    void setConfirmationFlag(int flag) { m_confirmation = flag; }
    /// `Kod` of the database chosen last.
    int tag() const { return m_tag; }
    /// The working directory: the caption.
    QString workingDirectory() const { return windowTitle(); }
    /// `Name` of the current catalogue row.
    QString currentName() const;
    /// The reference directory shown in `Edit1`.
    QString referencePath() const;

    /// Enables the details button and the start-up boxes (only during the start-up choice).
    void setStartupChoice(bool on);
    bool reportsMode() const;
    bool regenerateIndexes() const;
    bool packTables() const;

    bool isExpanded() const { return m_expanded; }

    /// Reads (Load) or writes (Save) every edit box of the window from or to its value in
    /// the window's registry key; a missing value is written in Load direction.
    void persistEdits(RegistryDirection direction);

    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }
    void setUtilityFactory(UtilityFactory factory) { m_utilityFactory = std::move(factory); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    bool askAdminPassword();
    void setExpanded(bool on);

    void button1Click();
    void button2Click();
    void button3Click();
    void buttonRegClick();
    void button4Click();
    void checkBoxRegIdxClick(bool checked);

    engine::Table *m_box = nullptr;
    engine::DataSource *m_dsBox = nullptr;

    QLabel *m_label1 = nullptr;
    ui::DBLabel *m_name = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_label2 = nullptr;
    ui::DBLabel *m_dir = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QPushButton *m_button3 = nullptr;
    QCheckBox *m_reports = nullptr;
    QCheckBox *m_regIdx = nullptr;
    QCheckBox *m_pack = nullptr;
    ui::DBGrid *m_grid = nullptr;
    ui::DBNavigator *m_navigator = nullptr;
    QPushButton *m_buttonReg = nullptr;
    QPushButton *m_button4 = nullptr;
    QMenu *m_popup = nullptr;

    int m_confirmation = 0;
    int m_tag = 0;
    bool m_expanded = false;
    QString m_wrongAnswer; ///< offered again at the next prompt
    PasswordPrompt m_prompt;
    UtilityFactory m_utilityFactory;
};

} // namespace kestrel::app
