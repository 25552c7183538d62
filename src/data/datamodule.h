#pragma once

#include "base/result.h"
#include "data/controlstate.h"
#include "data/deleterule.h"
#include "data/filterstate.h"
#include "data/views.h"
#include "data/worksession.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace kestrel::engine {
class DataSource;
class Table;
} // namespace kestrel::engine

namespace kestrel::data {

class CalcFields;
class DataModuleChoices;
class DataModuleMessages;
class DeleteRules;
class DocumentJournal;
class LookupFields;
class RefreshChains;
class RowDefaults;
class RowState;
class RowStates;
class NewSellerNumbering;
class ViewFilters;

/// Receives what the data module reports while it opens its views: the splash label, one
/// gauge step per table and the failures, which the caller shows to the operator.
class OpenProgress
{
public:
    virtual ~OpenProgress() = default;
    virtual void setLabel(const QString &text) = 0;
    virtual void advance() = 0;
    virtual void error(const QString &text) = 0;
};

/// The data module: the single owner of every shared table view and its data source.
///
/// One engine table and one data source exist for each view of `dataModuleViews()`, created
/// in declaration order, named after the view ("Klient_Nakl") and its source ("DSKlient_Nakl"),
/// with their order and master links set from the view list. Windows bind to them through
/// `table()` and `source()`. The module knows no widgets: messages reach the operator through
/// an `OpenProgress`, a `DataModuleMessages` and a `DataModuleChoices`.
///
/// Besides holding the views it keeps derived values in step, each through an installer of its
/// own that it owns and runs once the views exist: `LookupFields` and `CalcFields` (added
/// before the views open), `RowDefaults` of new rows, `RefreshChains` after posts and deletes,
/// `NewSellerNumbering`, `DeleteRules`, `DocumentJournal`, `ViewFilters` (driven by
/// `filterState()`) and `RowStates` of the sources that steer windows. The run's user,
/// warehouse, catalogue and operation are its `workSession()`.
class DataModule : public QObject
{
    Q_OBJECT
public:
    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;

    /// Points `Vespera` at the working directory and `Vado` at the reference directory and
    /// connects both, upgrading every store of an older schema version (`upgradeStores`). The
    /// directories are program paths ("C:\Dazud.Db\Sklad1"). A long upgrade step (building
    /// the search indexes) says what it does through `progress` (may be null).
    Status connectDatabases(const QString &workingDir, const QString &referenceDir,
                            OpenProgress *progress = nullptr);

    /// Opens every view in declaration order, reporting each through `progress` (may be
    /// null). A view that cannot be opened is reported, journalled when the journal is open,
    /// and left closed. Then the certificate views are linked by the option of the catalogue
    /// database `catalogueKod`, which becomes the work session's.
    void openAll(OpenProgress *progress, int catalogueKod);

    /// Brings every store of the run (Vespera, Vado, BuhBRD, Account) to the program's schema
    /// version, or fails on one that a newer program wrote; `connectDatabases` does it too.
    Status upgradeStores(OpenProgress *progress = nullptr);

    /// Closes every view, re-points the databases and opens everything again (a switch to
    /// another working database).
    Status reopenAll(const QString &workingDir, const QString &referenceDir, OpenProgress *progress,
                     int catalogueKod);

    void closeAll();

    /// Links `Sertif_Detail` and `Sertif_Rashod` to the receipt lots or to the goods code, as
    /// the option of the catalogue database `catalogueKod` says. A view that fails to open
    /// again is journalled as an open failure, as at start-up.
    void linkCertificates(int catalogueKod);
    /// The certificate option: true when certificates follow the receipt lots. A missing
    /// value counts as not set.
    static bool certificatesByLot(int catalogueKod);

    /// The view with that component name, or nullptr.
    engine::Table *table(const QString &component) const;
    /// A data source by its name ("DSTableDetail"), or nullptr.
    engine::DataSource *source(const QString &dataSourceName) const;
    /// The data source of a view by the view's component name, or nullptr.
    engine::DataSource *sourceOf(const QString &component) const;

    QString workingDirectory() const { return m_workingDir; }
    QString referenceDirectory() const { return m_referenceDir; }

    /// Component names of every view in declaration order.
    QStringList components() const { return m_order; }

    /// The file name a view is opened from ("Klient_.DB").
    static QString fileNameOf(const ViewDef &view);

    /// The user, warehouse, catalogue and operation of the run.
    WorkSession &workSession() { return m_session; }
    const WorkSession &workSession() const { return m_session; }

    // ---- the operator's side ------------------------------------------------------------------
    void setMessages(DataModuleMessages *messages) { m_messages = messages; }
    void setChoices(DataModuleChoices *choices) { m_choices = choices; }
    /// The operator's side as set, or nullptr; the subsystems' routines tell and ask through it.
    DataModuleMessages *messages() const { return m_messages; }
    DataModuleChoices *choices() const { return m_choices; }
    /// Shows `text` through the messages, when they are set.
    void tell(const QString &text);

    // ---- what the subsystems set ----------------------------------------------------------------
    /// Views whose rows change other rows when deleted (payments and the paid sum of their
    /// document, accounts and requests with their lines). Their plain delete is refused until
    /// the subsystem that owns them has set its rule, so no caller can leave a paid sum or a
    /// line behind.
    static QStringList ruledDeleteViews();
    /// Sets the rule that deletes rows of `view` (any view, not only those of
    /// `ruledDeleteViews()`); an empty rule removes it.
    void setDeleteRule(const QString &view, DeleteRule rule);
    /// Sets the warning the subsystem that owns `view` gives after each of its posts, before the
    /// views that follow it are refreshed (the cash limit of `Naklad`); an empty one removes it.
    /// Only the views of `warnedPostViews()` run one.
    void setPostWarning(const QString &view, std::function<void(engine::Table &)> warning);
    static QStringList warnedPostViews();

    // ---- filters --------------------------------------------------------------------------------
    FilterState &filterState();
    ControlState &controlState() { return m_controls; }
    /// Applies the filter of `view` ("Naklad", "KartaOborot", "Klient_", "Tovar", "Produkt",
    /// "ZDetail", "Rashod", "Poruch", "OstatDay", "Gurnal") from the filter state. A search text
    /// that cannot be used is answered with "Неправильное значение параметра поиска!" and
    /// changes nothing.
    Status applyFilter(const QString &view);
    /// The remainders per goods (`Prais`) as the name filter says, with `KolPak`.
    Result<QList<QVariantMap>> praisRows();

    // ---- journal --------------------------------------------------------------------------------
    /// The tag a window sets on `Naklad` or `Dok` (1) before an edit it wants journalled and
    /// clears after posting.
    void setJournalTag(const QString &view, int tag);
    int journalTag(const QString &view) const;
    /// "Журнализация событий" of the settings, read afresh.
    bool journalEnabled() const;
    /// Appends a single journal row whose `InfoOld` is the text (cut to the field's 255
    /// characters) and posts it; false when the journal is closed or the post failed.
    bool journalSingle(const QString &infoOld);

    // ---- current-row states ---------------------------------------------------------------------
    /// The state of a data source of the current-row table ("DSNaklad"), or nullptr.
    RowState *rowState(const QString &dataSource) const;

private:
    void createViews();
    void journalOpenFailure(const QString &text);

    QHash<QString, engine::Table *> m_tables;
    QHash<QString, engine::DataSource *> m_sources;
    QStringList m_order;
    QString m_workingDir;
    QString m_referenceDir;

    DataModuleMessages *m_messages = nullptr;
    DataModuleChoices *m_choices = nullptr;
    WorkSession m_session;
    ControlState m_controls;

    std::unique_ptr<LookupFields> m_lookups;
    std::unique_ptr<CalcFields> m_calcFields;
    std::unique_ptr<RowDefaults> m_defaults;
    std::unique_ptr<RefreshChains> m_refreshes;
    std::unique_ptr<NewSellerNumbering> m_sellerNumbering;
    std::unique_ptr<DeleteRules> m_deleteRules;
    std::unique_ptr<DocumentJournal> m_journal;
    std::unique_ptr<ViewFilters> m_filters;
    std::unique_ptr<RowStates> m_rowStates;
};

} // namespace kestrel::data
