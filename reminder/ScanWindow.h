#pragma once

#include "TableDate.h"

#include <cstdint>

// The requested day of a scan and the month around it, fixed for the whole scan.
struct ScanWindow {
    int32_t day = 0; // d: the requested day
    int32_t month = 0; // m: its month
    int32_t year = 0; // Y: its year
    int32_t nextMonth = 0; // m': the month after m
    int32_t nextYear = 0; // Y': the year of m'
    int64_t firstDay = 0; // F: day number of the first day of month m
    int64_t lastDay = 0; // L: day number of the last day of month m

    ScanWindow() noexcept = default;
    explicit ScanWindow(const TableDate &requested) noexcept;

    // A real date from year 1 on (short of the last representable year, which has no next
    // year). The date rules find nothing for any other window.
    bool IsValid() const noexcept;
};
