#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrel::test {

/// Reads C++ source text for the literal view and field names it hands to the data module and
/// to table views, and checks each against the data model, so that a misspelt name fails a
/// test instead of a user's click.
///
/// View names: `table("…")`, `sourceOf("…")`, `source("DS…")`, `refreshView("…")`,
/// `applyFilter("…")`, with or without QStringLiteral/QLatin1String. Field names:
/// `x->fieldByName("…")`, `fieldIndex`, `locate`. The receiver `x` is resolved to a view when
/// the text assigned it one (`x = dm.table("Tovar")`, `x = dm.table(names::view::Tovar)`) or
/// named its table
/// (`x.setTableName("Tovar.DB")`), and to a chained `table("…")->fieldByName("…")`; the field
/// must then be one of that view's fields. A receiver it cannot resolve needs a field that some
/// table or view of the model has.
class NameChecker
{
public:
    struct Model
    {
        QSet<QString> views;                       ///< component names, exact spelling
        QHash<QString, QSet<QString>> viewFields;  ///< view -> lower-case field names
        QHash<QString, QSet<QString>> tableFields; ///< lower-case table name -> fields
        QSet<QString> anyField;                    ///< every field of the model, lower case
        QHash<QString, QString> dataSources;       ///< "DSTovar" -> "Tovar"
    };

    explicit NameChecker(Model model);

    /// Adds the fields a window adds to a view at run time (`addCalculatedField`,
    /// `addLookupField` with a literal name) found in `text`.
    void learnAddedFields(const QString &text);

    /// The problems found in `text`, each "file:line: what is wrong".
    QStringList check(const QString &file, const QString &text) const;

    /// How many field uses of the last check were matched against their own view.
    int resolvedFieldUses() const { return m_resolved; }
    int fieldUses() const { return m_fieldUses; }
    /// How many literal view names the last check found.
    int viewUses() const { return m_viewUses; }

private:
    Model m_model;
    mutable int m_resolved = 0;
    mutable int m_fieldUses = 0;
    mutable int m_viewUses = 0;
};

} // namespace kestrel::test
