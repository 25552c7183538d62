#pragma once

namespace kestrel::data {

class DataModule;

/// The lookup fields of the data module's views: a value shown through another view, the row
/// of the lookup view whose key equals the view's key field. They are added before the views
/// open.
class LookupFields
{
public:
    explicit LookupFields(DataModule &dm)
        : m_dm(dm)
    {}
    void install();

private:
    DataModule &m_dm;
};

} // namespace kestrel::data
