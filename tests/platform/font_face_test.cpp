// Which installed face draws a font name.
#include <gtest/gtest.h>

#include <QFontDatabase>

#include "platform/FontFace.h"

using namespace platform;

namespace {

// The test machines have IPAPGothic, the first of the program's stand-ins,
// and not the program's own face.
TEST(InstalledFace, TheFaceItselfElseTheFirstInstalledStandIn) {
  ASSERT_FALSE(QFontDatabase::families().contains(kDefaultFontName));
  struct Case {
    QString name, face;
  };
  for (const Case& c : {Case{kDefaultFontName, "IPAPGothic"}, Case{"IPAPGothic", "IPAPGothic"},
                        Case{"ipapgothic", "ipapgothic"},
                        // Only the program's face has stand-ins.
                        Case{"No Such Face", "No Such Face"}}) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(InstalledFace(c.name), c.face);
  }
}

}  // namespace
