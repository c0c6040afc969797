#include "OrdinalText.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

std::string OrdinalText(int64_t n)
{
    const int64_t last = n % 10; // [-9, 9]
    int suffix = sid::OrdinalTh;
    if (last == 1 && n != 11)
        suffix = sid::OrdinalSt;
    else if (last == 2 && n != 12)
        suffix = sid::OrdinalNd;
    else if (last == 3 && n != 13)
        suffix = sid::OrdinalRd;
    return std::to_string(n) + LoadString(suffix);
}
