/*
 * Makes up requisites for generated firms and people: taxpayer numbers with matching check digits,
 * account numbers and phones. Random digits come from the shared m_rng, so each call shifts the
 * values of later ones.
 */
#include "requisites.h"

namespace kestrel::setup {

int Requisites::checkDigit(const QString &digits, const int *weights, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += weights[i] * digits.at(i).digitValue();
    // Remainder 10 becomes 0 to stay one digit: sum 52 gives 8, sum 21 gives 0.
    return (sum % 11) % 10;
}

QString Requisites::digits(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + m_rng.bounded(10));
    return s;
}

QString Requisites::organisationInn(int region)
{
    static const int w10[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    // Padding turns region 7 into 07; with two and five more digits that makes the nine that w10
    // weighs.
    QString inn =
        QStringLiteral("%1%2").arg(region, 2, 10, QChar(u'0')).arg(10 + m_rng.bounded(40)) +
        digits(5);
    return inn + QString::number(checkDigit(inn, w10, 9));
}

QString Requisites::personInn(int region)
{
    static const int w11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int w12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    QString inn =
        QStringLiteral("%1%2").arg(region, 2, 10, QChar(u'0')).arg(10 + m_rng.bounded(40)) +
        digits(6);
    // The first check digit must be appended before the second is computed, which weighs it as the
    // eleventh digit.
    inn += QString::number(checkDigit(inn, w11, 10));
    inn += QString::number(checkDigit(inn, w12, 11));
    return inn;
}

QString Requisites::settlementAccount(bool entrepreneur)
{
    return (entrepreneur ? QStringLiteral("40802810") : QStringLiteral("40702810")) + digits(12);
}

QString Requisites::phone(const QString &areaCode)
{
    // Seven-digit local numbers in cities with a three-digit code, six in the others.
    const int local = areaCode.size() <= 3 ? 7 : 6;
    // The first digit is 2 to 9, never 0 or 1.
    const QString n = QString::number(2 + m_rng.bounded(8)) + digits(local - 1);
    if (local == 7)
        return QStringLiteral("(%1) %2-%3-%4").arg(areaCode, n.left(3), n.mid(3, 2), n.mid(5));
    return QStringLiteral("(%1) %2-%3-%4").arg(areaCode, n.left(2), n.mid(2, 2), n.mid(4));
}

} // namespace kestrel::setup
