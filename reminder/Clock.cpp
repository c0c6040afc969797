/*
 * Answers with the fixed day, or today's date read afresh.
 */
#include "Clock.h"

TableDate Clock::Today() const
{
    if (m_fixed)
        return *m_fixed;
    TableDate today;
    today.SetToday();
    return today;
}
