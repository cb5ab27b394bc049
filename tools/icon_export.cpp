// Makes the window icon's sizes from its picture, once, at build time:
// enlarged without blur, made smaller smoothly. Writes them as PNG files for
// the desktop's icon theme, or (--source) as a C++ source holding every size
// in the layout X11's _NET_WM_ICON takes (width, height, then the ARGB
// pixels row by row) as runs of one word repeated, so that the program
// neither decodes nor scales a picture at start.
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

QImage Scaled(const QImage& icon, int size) {
  const auto mode = size < icon.width() ? Qt::SmoothTransformation : Qt::FastTransformation;
  return icon.scaled(size, size, Qt::IgnoreAspectRatio, mode);
}

bool WriteSource(const QImage& icon, const char* path, int count, char* sizes[]) {
  // Every size in X11's layout, then kept as runs of one word repeated: the
  // enlarged sizes are mostly runs, and the icon uses few distinct words.
  std::vector<uint32_t> layout;
  for (int i = 0; i < count; ++i) {
    const QImage image = Scaled(icon, QString::fromLocal8Bit(sizes[i]).toInt())
                             .convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return false;
    layout.push_back(uint32_t(image.width()));
    layout.push_back(uint32_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      layout.insert(layout.end(), row, row + image.width());
    }
  }
  std::vector<uint32_t> words;
  std::map<uint32_t, size_t> indexOf;
  for (const uint32_t word : layout)
    if (indexOf.emplace(word, words.size()).second) words.push_back(word);
  if (words.size() > 256) {
    std::fprintf(stderr, "icon_export: %zu distinct words, more than a byte indexes\n",
                 words.size());
    return false;
  }
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fputs(
      "// Made by tools/icon_export from res/MAINICON.xpm.\n"
      "#include \"platform/ProgramIcon.h\"\n\n"
      "namespace platform {\nnamespace {\nconstexpr uint32_t kWords[] = {",
      out);
  for (size_t i = 0; i < words.size(); ++i)
    std::fprintf(out, "%s0x%08xu,", i % 6 ? " " : "\n    ", unsigned(words[i]));
  std::fputs("\n};\nconstexpr uint8_t kRuns[] = {", out);
  size_t pairs = 0;
  for (size_t at = 0; at < layout.size();) {
    size_t length = 1;
    while (length < 256 && at + length < layout.size() && layout[at + length] == layout[at])
      ++length;
    std::fprintf(out, "%s%zu, %zu,", pairs++ % 8 ? " " : "\n    ", length - 1,
                 indexOf.at(layout[at]));
    at += length;
  }
  std::fputs(
      "\n};\n}  // namespace\n\n"
      "IconRuns ProgramIconRuns() {\n  return {kWords, kRuns};\n}\n\n"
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
