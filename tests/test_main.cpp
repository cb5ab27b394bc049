#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Forms.h"

int main(int argc, char** argv) {
  // Headless unless the caller asked for a platform.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  platform::TApplication application(argc, argv);
  application.Initialize();
  application.Title = "Pellamo";
  return RUN_ALL_TESTS();
}
