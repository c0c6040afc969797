#pragma once

#include <QIcon>
#include <QImage>

// The pictures compiled into the program, addressed by their resource numbers: the 12 x 12
// list pictures 137, 138, 160, 161 and 162 (white background), and the program icon 128.
namespace pictures {

constexpr int ProgramIcon = 128;

// The picture with that number; a null image for a number without one (0 among them).
QImage Load(int number);

// Icon 128 at every size it is drawn in.
QIcon ProgramIconSet();

} // namespace pictures
