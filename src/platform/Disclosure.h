// Disclosure buttons: a push button that shows and hides part of the window,
// which screen readers know as expandable and then expanded or collapsed
// (Orca names the state with the button, and says the new one as it is
// pressed). Part of the accessibility code, with the factory that gives every
// push button this interface.
#pragma once

#include <QPushButton>

#include "platform/StandInAccessible.h"

namespace platform {

// Whether what the button shows is shown now; screen readers are told when
// that changes. A button never told is a plain push button.
void SetExpanded(QPushButton* button, bool expanded);

// A push button's interface as Qt makes it, with the state SetExpanded gives
// it.
class ButtonAccessible : public StandInAccessible {
 public:
  using StandInAccessible::StandInAccessible;

  QAccessible::State state() const override;
};

}  // namespace platform
