/*
 * Supplies the about box's fixed settings, with its texts given as string ids.
 */
#include "utl/about/AboutParams.h"

#include "res/StringIds.h"

AboutParams ZizoridevAboutParams()
{
    AboutParams params;
    params.nameId = sid::ProductName;
    params.versionId = sid::VersionText;
    params.buildId = sid::BuildText;
    params.textColour = QColor(0, 0, 0);
    params.pictureId = 165;
    params.alternateOn = false;
    // QRect includes both corner points, so this spans 422 by 226 pixels.
    params.hotRect = QRect(QPoint(0, 0), QPoint(421, 225)); // (0, 0) to (422, 226), edges excluded
    return params;
}
