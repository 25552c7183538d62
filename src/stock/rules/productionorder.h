#pragma once

#include "base/result.h"

namespace kestrel::data {
class DataModule;
}

namespace kestrel::stock {

/// A production order (`ProdCust`) filled from a sample (`Produkt`) the operator chooses and
/// the components (`Atom`) chosen for it, which go to `AtomCust` and `Molekula` linked to the
/// order. The choices are the data module's (`DataModuleChoices`); without them nothing is
/// filled.
class ProductionOrder
{
public:
    explicit ProductionOrder(data::DataModule &dm)
        : m_dm(dm)
    {}

    /// Has every `ProdCust` row begun through the data module filled so, a failure told to the
    /// operator. The program sets it once the data module is created.
    static void install(data::DataModule &dm);

    /// Fills the production order just begun in `ProdCust`; a choice declined stops without a
    /// failure, the rows posted until then staying.
    [[nodiscard]] Status fill();

private:
    data::DataModule &m_dm;
};

} // namespace kestrel::stock
