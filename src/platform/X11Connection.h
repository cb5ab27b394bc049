// The X11 glue's way to the server: the connection Qt holds, and replies
// owned as xcb hands them over. Only for the X11 glue's own sources, built
// with xcb.
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace platform::x11 {

// The connection to the X server where Qt runs on X11; null elsewhere.
inline xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != u"xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace platform::x11
