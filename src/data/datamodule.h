#pragma once

#include "data/views.h"
#include "engine/result.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kestrel::engine {
class DataSource;
class Table;
} // namespace kestrel::engine

namespace kestrel::data {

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
/// an `OpenProgress`.
class TDM_DB : public QObject
{
    Q_OBJECT
public:
    explicit TDM_DB(QObject *parent = nullptr);
    ~TDM_DB() override;

    /// Points `Vespera` at the working directory and `Vado` at the reference directory and
    /// connects both. The directories are program paths ("C:\Dazud.Db\Sklad1").
    Status connectDatabases(const QString &workingDir, const QString &referenceDir);

    /// Opens every view in declaration order, reporting each through `progress` (may be
    /// null). A view that cannot be opened is reported, journalled when the journal is open,
    /// and left closed. Then the certificate views are linked by the option of the catalogue
    /// database `catalogueKod`.
    void openAll(OpenProgress *progress, int catalogueKod);

    /// Closes every view, re-points the databases and opens everything again (a switch to
    /// another working database).
    Status reopenAll(const QString &workingDir, const QString &referenceDir, OpenProgress *progress,
                     int catalogueKod);

    void closeAll();

    /// Links `Sertif_Detail` and `Sertif_Rashod` to the receipt lots or to the goods code, as
    /// the option of the catalogue database `catalogueKod` says. Failures are ignored.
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

    /// Appends a single journal row whose `InfoOld` is the text (cut to the field's 255
    /// characters) and posts it; false when the journal is closed or the post failed.
    bool journalSingle(const QString &infoOld);
    /// `Name` of the current row of `User`, empty before login.
    QString currentUserName() const;

    /// The file name a view is opened from ("Klient_.DB").
    static QString fileNameOf(const ViewDef &view);

private:
    void createViews();
    void journalOpenFailure(const QString &text);

    QHash<QString, engine::Table *> m_tables;
    QHash<QString, engine::DataSource *> m_sources;
    QStringList m_order;
    QString m_workingDir;
    QString m_referenceDir;
};

} // namespace kestrel::data
