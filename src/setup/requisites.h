#pragma once

#include <QRandomGenerator>
#include <QString>

namespace kestrel::setup {

/// Made-up but well-formed Russian requisites for the sample firm: taxpayer numbers with
/// their check digits, registration reason codes, settlement accounts, classifier codes and
/// telephone numbers. Everything is drawn from the caller's generator, so a fixed seed gives
/// the same firm every time.
class Requisites
{
public:
    explicit Requisites(QRandomGenerator &rng)
        : m_rng(rng)
    {}

    /// A ten-digit taxpayer number of an organisation registered in `region` (two digits).
    QString organisationInn(int region);
    /// A twelve-digit taxpayer number of a private entrepreneur.
    QString personInn(int region);
    /// The registration reason code of an organisation's head office.
    static QString kpp(const QString &inn) { return inn.left(4) + QStringLiteral("01001"); }
    /// A settlement account in roubles: "40702810..." for organisations, "40802810..." for
    /// private entrepreneurs.
    QString settlementAccount(bool entrepreneur);
    QString digits(int count);
    QString phone(const QString &areaCode);

    /// The check digit of the leading digits of a taxpayer number for the given weights.
    static int checkDigit(const QString &digits, const int *weights, int count);

private:
    QRandomGenerator &m_rng;
};

} // namespace kestrel::setup
