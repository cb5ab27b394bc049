// The default error display: a box titled with the program's title, with a
// stop icon and OK only, over its owner, modal.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// Shows message (already ending in a full stop) as plain text, fitted to the
// screen: a message too long to show whole is shown with its middle cut out,
// and whole under the box's details. Returns once the box is closed.
void ShowErrorBox(const QString& title, const QString& message, QWidget* owner);

}  // namespace platform
