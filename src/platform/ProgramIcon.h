// The program's icon in every size desktops ask for, made by the build from
// res/MAINICON.xpm (tools/icon_export): for each size its width, its height,
// then its pixels row by row as 0xAARRGGBB, the layout of X11's
// _NET_WM_ICON. Larger sizes are the picture's pixels enlarged; smaller
// ones are smoothed.
#pragma once

#include <QIcon>
#include <cstdint>
#include <span>

namespace platform {

std::span<const uint32_t> ProgramIcon();

// The same sizes as a Qt icon, the pixels not copied.
QIcon ProgramQIcon();

}  // namespace platform
