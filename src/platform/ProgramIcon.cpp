#include "platform/ProgramIcon.h"

#include <QImage>
#include <QPixmap>

namespace platform {

QIcon ProgramQIcon() {
  QIcon icon;
  const std::span<const uint32_t> sizes = ProgramIcon();
  for (size_t at = 0; at + 2 <= sizes.size();) {
    const int width = int(sizes[at]), height = int(sizes[at + 1]);
    // Read-only over the compiled-in pixels: the image is not copied.
    const QImage image(reinterpret_cast<const uchar*>(sizes.data() + at + 2), width, height,
                       QImage::Format_ARGB32);
    icon.addPixmap(QPixmap::fromImage(image));
    at += 2 + size_t(width) * size_t(height);
  }
  return icon;
}

}  // namespace platform
