#pragma once

#include <QRect>

// The rectangles (client pixels) of the reminders window's controls that move when the window
// is resized.
struct ReminderWindowRects {
    QRect headerRule; // 5007
    QRect buttonFrame; // the picture-button column
    QRect buttonsRule; // 5006
    QRect instructions; // 5003
    QRect columnRule; // the vertical rule
    QRect headerPlace; // 5001
    QRect dontRemindBox; // 5005
    QRect details; // 5011
    QRect detailsCaption; // 5009
    QRect listCaption; // 5008
    QRect listBox; // 5002

    friend bool operator==(const ReminderWindowRects &, const ReminderWindowRects &) = default;
};

// Lays the controls out for a client area of width by height pixels, starting from their
// current rectangles: the left column keeps its width and holds the buttons at the bottom, the
// right column takes the rest; the list and the details share the right column's height. Each
// rectangle keeps whatever the layout does not set. Edges are exclusive (right = x + width), as
// in the window system the layout was written for.
ReminderWindowRects LayOutReminderWindow(const ReminderWindowRects &current, int width, int height);
