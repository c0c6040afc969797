#pragma once

#include <QIcon>

// The program icon, resource 128, at every size it is drawn in (res/icons).
namespace pictures {

constexpr int ProgramIcon = 128;

QIcon ProgramIconSet();

} // namespace pictures
