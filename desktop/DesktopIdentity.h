#pragma once

// How the program names itself to the desktop: the desktop file id (reverse-DNS, the installed
// entries are <id>.desktop and the metainfo <id>.metainfo.xml), which is also its name on the
// session bus, and the icon name of its installed icons.
namespace desktop {

inline constexpr char kAppId[] = "org.zizoridev.Zizoridev";
inline constexpr char kIconName[] = "zizoridev";
inline constexpr char kAppName[] = "Valmor Zizoridev";

} // namespace desktop
