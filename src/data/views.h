#pragma once

#include "data/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel::data {

/// One table view of the data module: a table component over a table file with its own order
/// and master link. The view list is declarative so the data model can be read and checked in
/// one place; the data module opens the views from it in this order.
struct ViewDef
{
    QString component;    ///< component name other code refers to ("Klient_Nakl")
    Db db;                ///< database the table lives in
    QString table;        ///< table name without extension ("Klient_")
    QString indexName;    ///< named index to order by, or empty
    QString indexFields;  ///< ";"-separated fields to order by when no index name is given
    QString masterSource; ///< component whose current row this view follows; empty when unlinked
    QString masterFields; ///< master fields matched against the leading fields of the order
    QString note;         ///< what the view is for
};

/// A query the data module declares and several windows share.
struct QueryDef
{
    QString component;
    Db db;
    QString sql; ///< ":Name" parameters, bound by the caller
};

/// Every view of the data module in declaration order.
const QList<ViewDef> &dataModuleViews();

/// The shared queries of the data module.
const QList<QueryDef> &dataModuleQueries();

/// The view with that component name (exact spelling), or nullptr.
const ViewDef *findView(const QString &component);

/// The query with that component name (exact spelling), or nullptr.
const QueryDef *findQuery(const QString &component);

/// The component a data source ("DSTableDetail") shows: a view or query name, or empty.
QString viewOfDataSource(const QString &dataSource);

/// The order of a view as a field list: its index fields, the named index's fields, or the
/// primary key. Empty when the table or index is unknown.
QStringList orderFieldsOf(const ViewDef &view);

} // namespace kestrel::data
