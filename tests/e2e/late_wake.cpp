// Preloaded into the program on Wayland: Qt's Wayland event thread wakes
// late each time it is woken to read, as on a loaded machine where it waits
// to be scheduled. Qt 6.4 stops that thread as the program ends; stopped
// with a read prepared for it that it had not woken to make, it leaves the
// read pending, and the program then waits for it for ever, unless it has
// had every read made first.
#include <dlfcn.h>
#include <pthread.h>

#include <cstring>
#include <ctime>

namespace {
using CondWait = int (*)(pthread_cond_t*, pthread_mutex_t*);
// The version Qt calls; the name alone may give glibc's older one.
CondWait RealWait() {
  static const auto real =
      reinterpret_cast<CondWait>(dlvsym(RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2"));
  return real;
}
}  // namespace

extern "C" int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex) {
  const int status = RealWait()(cond, mutex);
  // Qt names the thread after its object, cut to 15 bytes.
  char name[16] = "";
  if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
      std::strcmp(name, "WaylandEventThr") == 0) {
    // Late with the mutex let go, so that whoever woke the thread goes on.
    pthread_mutex_unlock(mutex);
    const timespec late{0, 30 * 1000 * 1000};
    nanosleep(&late, nullptr);
    pthread_mutex_lock(mutex);
  }
  return status;
}
