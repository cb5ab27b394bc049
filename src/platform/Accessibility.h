// How screen readers see the stand-in's forms and controls.
#pragma once

namespace platform {

// Installs, once, Qt's accessibility factory for the forms and controls: a
// form is a frame with a title, so that screen readers find the window; the
// picture is a graphic (its description says what it shows); the status bar
// is one, so that a screen reader's command to read it finds it;
// announcements are notifications; an edit box is read whole, as it shows;
// a push button that shows and hides part of the window is expanded or
// collapsed.
void InstallAccessibility();

}  // namespace platform
