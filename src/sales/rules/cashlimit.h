#pragma once

namespace kestrel::data {
class DataModule;
}

namespace kestrel::engine {
class Table;
}

namespace kestrel::sales {

/// The cash-limit warning of an invoice: "Вы превысили лимит кассы по сумме!", titled "Будьте
/// внимательны!", when its rounded `Sum_Prodagi` exceeds the `Sum_Kontrol` of its seller's
/// numbering row. It only warns: the invoice stays as it was written.
class CashLimit
{
public:
    /// Has the data module give the warning after every post of `Naklad`, before the views that
    /// follow the invoice are refreshed. The program sets it once the data module is created.
    static void install(data::DataModule &dm);
    /// Gives the warning for the current row of `Naklad`, for a header command that writes
    /// through a service: it calls this once it has committed and the view has been refreshed.
    static void warn(data::DataModule &dm);
    /// Gives the warning for the current row of `naklad` when its sum exceeds the limit.
    static void warn(data::DataModule &dm, engine::Table &naklad);
};

} // namespace kestrel::sales
