// Writes the window icon as PNG files for the desktop's icon theme, at the
// sizes asked for: enlarged without blur, made smaller smoothly.
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ICON.xpm OUT.png[:SIZE] ...\n", argv[0]);
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]));
  if (icon.isNull()) return 1;
  for (int i = 2; i < argc; ++i) {
    const QString target = QString::fromLocal8Bit(argv[i]);
    const qsizetype colon = target.lastIndexOf(u':');
    const int size = colon < 0 ? icon.width() : target.mid(colon + 1).toInt();
    const QString path = colon < 0 ? target : target.left(colon);
    const auto mode = size < icon.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
    if (!icon.scaled(size, size, Qt::IgnoreAspectRatio, mode).save(path)) return 1;
  }
  return 0;
}
