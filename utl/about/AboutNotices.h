#pragma once

#include <QString>

#include <functional>

// The three notices of the product box file as the about box shows them.
struct AboutNotices {
    bool loaded = false; // a box file was read
    QString copyright;
    QString credits;
    QString licence;
};

// Reads the notices; the about box calls it at most once.
using AboutNoticesLoader = std::function<AboutNotices()>;
