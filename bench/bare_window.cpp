// Baselines for the footprint script: an empty Qt window of the same size, or
// with --like-program the same kinds of controls and the same Japanese font as
// the program's window, but none of its code.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare");
  window.setFixedSize(207, 259);
  if (argc > 1 && std::strcmp(argv[1], "--like-program") == 0) {
    QFont font("IPAPGothic");
    font.setPixelSize(12);
    window.setFont(font);
    new QLabel(QStringLiteral("使用する数字"), &window);
    new QListWidget(&window);
    new QLineEdit(&window);
    new QPushButton("Start/Stop", &window);
  }
  window.show();
  return application.exec();
}
