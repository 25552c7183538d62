#pragma once

#include "base/result.h"
#include "reports/formdefinition.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace kestrel::reports {

class Report;

/// The printed forms of the program by id. Each subsystem adds its forms once at start-up
/// (stock::registerGoodsReportForms, ...); print commands, the report centre and the golden
/// tests look them up here, so a form is declared in one place and found by its name.
class FormRegistry
{
public:
    /// The program's registry.
    static FormRegistry &instance();

    /// Adds a form after its check(); refuses an id that is already taken.
    Status add(const FormDefinition &form);
    bool contains(const QString &id) const { return m_forms.contains(id); }
    /// The form of that id, or nullptr.
    const FormDefinition *find(const QString &id) const;
    /// Ids in alphabetical order; of one area when `area` is given.
    QStringList ids(const QString &area = {}) const;
    int count() const { return static_cast<int>(m_forms.size()); }

    /// A fresh report of the form, or nullptr for an unknown id.
    std::unique_ptr<Report> create(const QString &id) const;

private:
    QMap<QString, FormDefinition> m_forms;
};

} // namespace kestrel::reports
