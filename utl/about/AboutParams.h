#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <optional>

// What the caller of the about box fills in and keeps alive while the box runs.
struct AboutParams {
    int nameId = 0; // string: the product name, in the caption "About %s"
    int versionId = 0; // string: the version, first line of the version line
    int buildId = 0; // string: the build line (a missing string leaves it empty)
    std::optional<QString> text; // rolled over the picture at first
    QColor textColour = Qt::black;
    int pictureId = 0; // bitmap under the text
    bool alternateOn = false; // double-click switches even without an alternate text
    std::optional<QString> alternateText; // absent: the box file's credits
    // Where a double-click switches the text, in the picture's client coordinates (the right and
    // bottom edges are outside). Absent: no switching by double-click.
    std::optional<QRect> hotRect;
};

// The values this program's About command passes: its name, version and picture, no text of its
// own, and the whole picture as the place to double-click.
AboutParams ZizoridevAboutParams();
