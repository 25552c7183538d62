#pragma once

namespace kestrel::data {

class DataModule;

/// The defaults of new rows of the data module's views: stamps of now and of the current
/// user, values taken from the current rows of other views or from the goods the operator
/// chooses, and the rows posted as soon as they are begun (revaluations, orders, requests).
class RowDefaults
{
public:
    explicit RowDefaults(DataModule &dm)
        : m_dm(dm)
    {}
    void install();

private:
    DataModule &m_dm;
};

} // namespace kestrel::data
