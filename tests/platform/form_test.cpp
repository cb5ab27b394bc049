// The form: its outer width and the title-bar buttons it offers.
#include "platform/Form.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(TForm, WidthIsTheOuterWidthAndFixed) {
  TForm form;
  form.SetClientSize(352, 259);
  form.SetWidth(207);
  EXPECT_EQ(form.Width(), 207);
  EXPECT_EQ(form.minimumWidth(), form.maximumWidth());
  EXPECT_EQ(form.height(), 259);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
}

}  // namespace
