// Makes the window icon's sizes from its picture, once, at build time:
// enlarged without blur, made smaller smoothly. Writes them as PNG files for
// the desktop's icon theme, or (--source) as a C++ source holding every size
// in the layout X11's _NET_WM_ICON takes (width, height, then the ARGB
// pixels row by row), so that the program neither decodes nor scales a
// picture at start.
#include <QImage>
#include <cstdio>

namespace {

QImage Scaled(const QImage& icon, int size) {
  const auto mode = size < icon.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
  return icon.scaled(size, size, Qt::IgnoreAspectRatio, mode);
}

bool WriteSource(const QImage& icon, const char* path, int count, char* sizes[]) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fputs(
      "// Made by tools/icon_export from res/MAINICON.xpm.\n"
      "#include \"platform/ProgramIcon.h\"\n\n"
      "namespace platform {\nnamespace {\nconstexpr uint32_t kIcon[] = {\n",
      out);
  for (int i = 0; i < count; ++i) {
    const QImage image = Scaled(icon, QString::fromLocal8Bit(sizes[i]).toInt())
                             .convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return std::fclose(out), false;
    std::fprintf(out, "    %d, %d,", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      std::fputs("\n   ", out);
      for (int x = 0; x < image.width(); ++x) std::fprintf(out, " 0x%08xu,", unsigned(row[x]));
    }
    std::fputs("\n", out);
  }
  std::fputs(
      "};\n}  // namespace\n\n"
      "std::span<const uint32_t> ProgramIcon() {\n  return kIcon;\n}\n\n"
      "}  // namespace platform\n",
      out);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s ICON.xpm OUT.png[:SIZE] ...\n"
                 "       %s ICON.xpm --source OUT.cpp SIZE ...\n",
                 argv[0], argv[0]);
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]));
  if (icon.isNull()) return 1;
  if (QByteArray(argv[2]) == "--source")
    return argc > 4 && WriteSource(icon, argv[3], argc - 4, argv + 4) ? 0 : 1;
  for (int i = 2; i < argc; ++i) {
    const QString target = QString::fromLocal8Bit(argv[i]);
    const qsizetype colon = target.lastIndexOf(u':');
    const int size = colon < 0 ? icon.width() : target.mid(colon + 1).toInt();
    const QString path = colon < 0 ? target : target.left(colon);
    if (!Scaled(icon, size).save(path)) return 1;
  }
  return 0;
}
