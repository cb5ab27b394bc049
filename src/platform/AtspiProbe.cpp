#include "platform/AtspiProbe.h"

#include <dbus/dbus.h>

#include <memory>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds budget) : end_(Clock::now() + budget) {}
  int MillisecondsLeft() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

 private:
  Clock::time_point end_;
};

struct Error {
  Error() { dbus_error_init(&error); }
  ~Error() { dbus_error_free(&error); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  DBusError error;
};

struct CloseConnection {
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
using Connection = std::unique_ptr<DBusConnection, CloseConnection>;
struct UnrefMessage {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, UnrefMessage>;

enum class Reply { Answered, Silent, Failed };

// Sends the call and waits for its reply as long as the deadline leaves. An
// error the far end sends back (no such service, no such method) is an
// answer: the bridge's own call would return as soon.
Reply Call(DBusConnection* connection, const Message& call, const Deadline& deadline,
           Message* reply = nullptr) {
  const int left = deadline.MillisecondsLeft();
  if (!call || left == 0) return call ? Reply::Silent : Reply::Failed;
  Error error;
  Message answer(
      dbus_connection_send_with_reply_and_block(connection, call.get(), left, &error.error));
  if (answer) {
    if (reply) *reply = std::move(answer);
    return Reply::Answered;
  }
  if (dbus_error_has_name(&error.error, DBUS_ERROR_NO_REPLY) ||
      dbus_error_has_name(&error.error, DBUS_ERROR_TIMEOUT))
    return Reply::Silent;
  if (dbus_error_has_name(&error.error, DBUS_ERROR_DISCONNECTED) ||
      dbus_error_has_name(&error.error, DBUS_ERROR_NO_MEMORY))
    return Reply::Failed;
  return Reply::Answered;
}

Message MethodCall(const char* service, const char* path, const char* interface,
                   const char* method) {
  return Message(dbus_message_new_method_call(service, path, interface, method));
}

// A connection of our own (never libdbus's shared one, which Qt may take up
// later), authenticated and greeted within the deadline. libdbus would wait
// for the handshake without end before it sends a call, and dbus_bus_register
// for the greeting 25 s; so both are driven here.
Reply Open(const std::string& address, const Deadline& deadline, Connection& opened) {
  Error error;
  Connection connection(dbus_connection_open_private(address.c_str(), &error.error));
  if (!connection) return Reply::Failed;
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  while (!dbus_connection_get_is_authenticated(connection.get())) {
    const int left = deadline.MillisecondsLeft();
    if (left == 0) return Reply::Silent;
    if (!dbus_connection_read_write(connection.get(), left)) return Reply::Failed;
  }
  const Reply greeted =
      Call(connection.get(),
           MethodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"), deadline);
  if (greeted == Reply::Answered) opened = std::move(connection);
  return greeted;
}

// The accessibility bus's address as the bus launcher gives it, where the
// launcher is on the session bus already; empty otherwise. Asking whether
// it is there starts nothing (a call to it would start it).
std::string LauncherAddress(const std::string& sessionBus, const Deadline& deadline) {
  Connection session;
  if (sessionBus.empty() || Open(sessionBus, deadline, session) != Reply::Answered) return {};
  Message hasOwner =
      MethodCall(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner");
  const char* launcher = "org.a11y.Bus";
  if (!hasOwner ||
      !dbus_message_append_args(hasOwner.get(), DBUS_TYPE_STRING, &launcher, DBUS_TYPE_INVALID))
    return {};
  Message reply;
  dbus_bool_t owned = FALSE;
  if (Call(session.get(), hasOwner, deadline, &reply) != Reply::Answered || !reply) return {};
  Error error;
  if (!dbus_message_get_args(reply.get(), &error.error, DBUS_TYPE_BOOLEAN, &owned,
                             DBUS_TYPE_INVALID) ||
      !owned)
    return {};
  reply.reset();
  if (Call(session.get(), MethodCall(launcher, "/org/a11y/bus", launcher, "GetAddress"), deadline,
           &reply) != Reply::Answered ||
      !reply)
    return {};
  const char* address = nullptr;
  if (!dbus_message_get_args(reply.get(), &error.error, DBUS_TYPE_STRING, &address,
                             DBUS_TYPE_INVALID) ||
      !address)
    return {};
  return address;
}

}  // namespace

AtspiProbe::Answer AtspiProbe::Ask(const std::string& given, const std::string& sessionBus) const {
  const Deadline deadline(budget_);
  const std::string address = given.empty() ? LauncherAddress(sessionBus, deadline) : given;
  if (address.empty()) return Answer::NoBus;
  Connection bus;
  switch (Open(address, deadline, bus)) {
    case Reply::Answered:
      break;
    case Reply::Silent:
      return Answer::BusSilent;
    case Reply::Failed:
      return Answer::NoBus;
  }
  const char* registry = "org.a11y.atspi.Registry";
  switch (Call(bus.get(),
               MethodCall(registry, "/org/a11y/atspi/registry", registry, "GetRegisteredEvents"),
               deadline)) {
    case Reply::Answered:
      return Answer::Answers;
    case Reply::Silent:
      return Answer::RegistrySilent;
    case Reply::Failed:
      break;
  }
  return Answer::NoBus;
}

}  // namespace platform
