// Program start: the application object, its title, the main window, the
// event loop.
#include "main.h"

int main(int argc, char* argv[]) {
  platform::TApplication application(argc, argv);
  platform::Application->Initialize();
  platform::Application->Title = "Pellamo";
  platform::Application->CreateForm(Form1);
  return platform::Application->Run();
}
