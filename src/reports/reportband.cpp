/*
 * Measures a band and looks up elements in it and, depth first, in its child bands.
 */
#include "reports/reportband.h"

namespace kestrel::reports {

ReportBand::ReportBand(Type type, double heightMm)
    : m_type(type)
    , m_height(heightMm)
{}

double ReportBand::layoutHeight() const
{
    if (m_height > 0.0)
        return m_height;
    double bottom = 0.0;
    // Takes the lower of the two edges because a line may run upwards: one from y 8 to y 2 still
    // needs 8 mm.
    for (const ReportElement &e : m_elements)
        bottom = std::max(bottom, std::max(e.rect().top(), e.rect().bottom()));
    return bottom;
}

ReportElement &ReportBand::add(const ReportElement &element)
{
    // A deque leaves references to its elements valid on push_back, which add() promises; a vector
    // might move them.
    m_elements.push_back(element);
    return m_elements.back();
}

ReportElement *ReportBand::element(const QString &name)
{
    for (ReportElement &e : m_elements) {
        if (e.name() == name)
            return &e;
    }
    for (const auto &child : m_children) {
        if (ReportElement *e = child->element(name))
            return e;
    }
    return nullptr;
}

ReportBand &ReportBand::addChild(double heightMm)
{
    m_children.push_back(std::make_unique<ReportBand>(Type::Child, heightMm));
    return *m_children.back();
}

} // namespace kestrel::reports
