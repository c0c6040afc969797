#include "utl/about/UtlDialogUnits.h"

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

UtlDialogUnits::UtlDialogUnits(const QFont &dialogFont)
    : UtlDialogUnits(AverageLetterWidth(QFontMetrics(dialogFont)), QFontMetrics(dialogFont).height())
{
}
