#pragma once

#include "base/result.h"
#include "engine/query.h"
#include "reports/formdefinition.h"
#include "reports/querysource.h"
#include "reports/report.h"

namespace kestrel::reports {
class FormRegistry;
}

namespace kestrel::sales {

/// The stock remainders with their reservations at sale prices (`TQRLOstatki`): per category
/// the cards in stock by name, price, goods code, reserving account, purchase price, article,
/// deadline and card date, with the quantity, the sum at sale price, a "*" where the purchase
/// price is not below the sale price, the account and its client, and "ИТОГО". Restricted to
/// one account it is the reserve of that account.
class ReserveRemaindersReport
{
public:
    static QString formId() { return QStringLiteral("TQRLOstatki"); }
    /// The form as declared on the report layer.
    static reports::FormDefinition form();
    /// The heading of the reserve of one account: "Резерв по счету " + the account number +
    /// " - " + the database name.
    static QString reserveHeading(double account, const QString &databaseName);

    ReserveRemaindersReport();

    /// Reads the rows of `stockDatabase`: every card in stock when `account` is 0, else only
    /// the cards that account reserves (`N_Zakaz`). `heading` is the title;
    /// `removeTop` is the print panel's top-margin switch (top 0 mm and bottom 50 mm instead
    /// of 10 mm each).
    Status open(const QString &stockDatabase, double account, const QString &heading,
                bool removeTop);
    /// The number of rows read.
    int rowCount() const { return m_query.recordCount(); }
    reports::Report &report() { return m_report; }

private:
    engine::Query m_query;
    reports::QuerySource m_source{m_query};
    reports::Report m_report;
};

/// Adds the remainder forms of the sales counter to `registry`.
Status registerRemaindersForms(reports::FormRegistry &registry);

} // namespace kestrel::sales
