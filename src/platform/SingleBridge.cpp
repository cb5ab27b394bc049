#include "platform/SingleBridge.h"

#include <QtGlobal>

namespace platform {

SingleBridge::SingleBridge() {
  // Read by GTK's bridge (at-spi2-atk) as it loads; Qt's bridge reads no such
  // setting.
  qputenv("NO_AT_BRIDGE", "1");
}

}  // namespace platform
