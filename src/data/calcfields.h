#pragma once

namespace kestrel::data {

class DataModule;

/// The calculated fields of the data module's views, each computed from its view's current
/// record (a few from the current row of another view). They are added before the views open.
class CalcFields
{
public:
    explicit CalcFields(DataModule &dm)
        : m_dm(dm)
    {}
    void install();

private:
    DataModule &m_dm;
};

} // namespace kestrel::data
