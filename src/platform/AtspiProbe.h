// Whether the accessibility bus and its registry answer, asked within a
// time of our own: Qt 6.4's AT-SPI bridge asks them on the GUI thread with
// D-Bus's 25 s default, so one that has stopped answering keeps the window
// black (or unmapped) for that long.
#pragma once

#include <chrono>
#include <string>

namespace platform {

class AtspiProbe {
 public:
  enum class Answer {
    // The bus took a connection and the registry answered a call.
    Answers,
    // No bus known now, or none to connect to: the bridge has nothing to
    // wait on either.
    NoBus,
    // The bus's daemon took the connection and never greeted it.
    BusSilent,
    // The bus answered; the registry on it did not.
    RegistrySilent,
  };

  explicit AtspiProbe(std::chrono::milliseconds budget) : budget_(budget) {}

  // Asks the bus at given (AT_SPI_BUS_ADDRESS, which the bridge takes first)
  // or, where that is empty, the one the bus launcher on the session bus
  // names; a launcher not on that bus yet is not started (the bridge waits
  // for it and asks nothing now). The registry is asked the bridge's own
  // first call, GetRegisteredEvents; it starts the registry as the bridge
  // would. The whole probe keeps within the budget.
  Answer Ask(const std::string& given, const std::string& sessionBus) const;

 private:
  std::chrono::milliseconds budget_;
};

}  // namespace platform
