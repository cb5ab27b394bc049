// Which installed face draws a font name.
#pragma once

#include <QString>

namespace platform {

// The program's face: the canvas's when none is set, the window's, and the
// status bar's for the Japanese its system face lacks.
inline const QString kDefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");

// The named face where it is installed; else, for the program's face, the
// first installed of the faces that stand in for it (a Japanese face the
// system ships); else the name as it is. A font asked for by this face gets
// no list of stand-ins: Qt would sort every installed face for each font it
// loads with one, at every start.
QString InstalledFace(const QString& name);

}  // namespace platform
