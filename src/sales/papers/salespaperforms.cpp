/*
 * Collects the definitions of the sales papers that declare their own form and adds them to a form
 * registry.
 */
#include "sales/papers/salespaperforms.h"

#include "reports/formregistry.h"
#include "sales/papers/paperform.h"

namespace kestrel::sales {

using reports::FormDefinition;

namespace salespaperforms {

QList<FormDefinition> all()
{
    QList<FormDefinition> forms;
    for (const PaperForm *form : paperForms()) {
        if (form->declaresForm())
            forms.append(form->definition());
    }
    return forms;
}

} // namespace salespaperforms

Status registerSalesPaperForms(reports::FormRegistry &registry)
{
    // Stops at the first form the registry refuses and returns that status; forms added before it
    // are not taken out again.
    for (const FormDefinition &form : salespaperforms::all()) {
        if (Status s = registry.add(form); !s)
            return s;
    }
    return {};
}

} // namespace kestrel::sales
