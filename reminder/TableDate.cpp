#include "TableDate.h"

#include <ctime>

void TableDate::SetToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // A clock that cannot be read leaves the date as it was rather than inventing one.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return;
    m_year = local.tm_year + 1900;
    m_month = local.tm_mon + 1;
    m_day = local.tm_mday;
}
