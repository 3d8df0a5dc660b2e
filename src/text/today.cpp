#include "text/today.h"

namespace {

// Invalid while the system clock is in force.
QDate& fixedToday()
{
    static QDate date;
    return date;
}

} // namespace

QDate today()
{
    const QDate fixed = fixedToday();
    return fixed.isValid() ? fixed : QDate::currentDate();
}

ScopedToday::ScopedToday(const QDate& fixed) : m_previous(fixedToday())
{
    fixedToday() = fixed;
}

ScopedToday::~ScopedToday()
{
    fixedToday() = m_previous;
}
