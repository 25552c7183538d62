/*
 * Keeps one checked copy of each form under its id and builds reports from it on request. A form
 * has to be added before a lookup can find it; create() goes through find(), so both treat an
 * unknown id alike.
 */
#include "reports/formregistry.h"

#include "reports/report.h"

namespace kestrel::reports {

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

Status FormRegistry::add(const FormDefinition &form)
{
    if (Status s = form.check(); !s)
        return s;
    if (m_forms.contains(form.id))
        return Status::failure(
            QStringLiteral("The printed form %1 is declared twice.").arg(form.id));
    m_forms.insert(form.id, form);
    return {};
}

const FormDefinition *FormRegistry::find(const QString &id) const
{
    auto it = m_forms.constFind(id);
    return it == m_forms.constEnd() ? nullptr : &*it;
}

QStringList FormRegistry::ids(const QString &area) const
{
    QStringList out;
    // The map iterates in key order, so the list comes out sorted without a sort.
    for (auto it = m_forms.constBegin(); it != m_forms.constEnd(); ++it) {
        if (area.isEmpty() || it->area == area)
            out.append(it.key());
    }
    return out;
}

std::unique_ptr<Report> FormRegistry::create(const QString &id) const
{
    const FormDefinition *form = find(id);
    return form ? form->createReport() : nullptr;
}

} // namespace kestrel::reports
