#include "utl/about/DialogUnits.h"

#include <QFontMetrics>

namespace {

// The average width Windows takes for dialog units: that of the 52 Latin letters, rounded.
int AverageLetterWidth(const QFontMetrics &metrics)
{
    const int width
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (width / 26 + 1) / 2;
}

} // namespace

DialogUnits::DialogUnits(const QFont &dialogFont)
    : DialogUnits(AverageLetterWidth(QFontMetrics(dialogFont)), QFontMetrics(dialogFont).height())
{
}
