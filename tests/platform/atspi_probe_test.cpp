#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/AtspiProbe.h"

using platform::AtspiProbe;
using namespace std::chrono_literals;

namespace {

const QString kBusDaemon = QStringLiteral("/usr/bin/dbus-daemon");
const QString kAccessibilityConf = QStringLiteral("/usr/share/defaults/at-spi2/accessibility.conf");
const QString kRegistry = QStringLiteral("/usr/libexec/at-spi2-registryd");
// Long enough for a registry started under load; the probe returns as soon
// as it is answered.
constexpr auto kAnswered = 20s;
// What a silent bus or registry is given before it counts as silent.
constexpr auto kSilent = 300ms;

// A dbus-daemon of the test's own, in a folder of its own, with a home and
// session bus of its own for what it starts (the registry); ended by its id.
class Bus {
 public:
  Bus(const QString& folder, const QString& kind, const QString& sessionBus) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folder);
    environment.insert("XDG_CONFIG_HOME", folder + "/.config");
    environment.insert("XDG_RUNTIME_DIR", folder);
    environment.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus);
    // The registry it starts joins this bus, rather than asking the session
    // bus for one, which would start a bus launcher there.
    environment.insert("AT_SPI_BUS_ADDRESS", "unix:path=" + folder + "/bus");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    daemon_.setProcessEnvironment(environment);
    const QStringList config =
        kind == "session" ? QStringList{"--session"} : QStringList{"--config-file=" + kind};
    daemon_.start(kBusDaemon, config + QStringList{"--nofork", "--print-address=1",
                                                   "--address=unix:path=" + folder + "/bus"});
    if (!daemon_.waitForStarted(10000)) return;
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~Bus() {
    for (const qint64 pid : {registry_, daemon_.processId()})
      if (pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        ::kill(static_cast<pid_t>(pid), SIGTERM);
      }
    daemon_.waitForFinished(10000);
  }
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  std::string Address() const { return address_.toStdString(); }
  void Stop() const { ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP); }
  // Stops the registry the bus started; false where it has none.
  bool StopRegistry() {
    QProcess ask;
    ask.start("dbus-send",
              {"--bus=" + address_, "--print-reply", "--dest=org.freedesktop.DBus",
               "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
               "string:org.a11y.atspi.Registry"});
    if (!ask.waitForFinished(10000)) return false;
    const auto found =
        QRegularExpression("uint32 (\\d+)").match(QString::fromUtf8(ask.readAllStandardOutput()));
    if (!found.hasMatch()) {
      ADD_FAILURE() << ask.readAllStandardError().toStdString();
      return false;
    }
    registry_ = found.captured(1).toLongLong();
    return ::kill(static_cast<pid_t>(registry_), SIGSTOP) == 0;
  }

 private:
  QProcess daemon_;
  QString address_;
  qint64 registry_ = 0;
};

class AtspiProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const QString& tool : {kBusDaemon, kAccessibilityConf, kRegistry})
      if (!QFile::exists(tool)) GTEST_SKIP() << tool.toStdString() << " is missing (at-spi2-core)";
    ASSERT_TRUE(folder_.isValid());
    QDir(folder_.path()).mkpath("session");
    QDir(folder_.path()).mkpath("accessibility");
    session_ = std::make_unique<Bus>(folder_.path() + "/session", "session", "");
    ASSERT_FALSE(session_->Address().empty()) << "the session bus did not start";
    accessibility_ = std::make_unique<Bus>(folder_.path() + "/accessibility", kAccessibilityConf,
                                           QString::fromStdString(session_->Address()));
    ASSERT_FALSE(accessibility_->Address().empty()) << "the accessibility bus did not start";
  }

  QTemporaryDir folder_;
  std::unique_ptr<Bus> session_;
  std::unique_ptr<Bus> accessibility_;
};

TEST_F(AtspiProbeTest, TellsASilentBusOrRegistryFromALiveOne) {
  const std::string bus = accessibility_->Address();
  // The first call starts the registry, as the bridge's would.
  EXPECT_EQ(AtspiProbe(kAnswered).Ask(bus, ""), AtspiProbe::Answer::Answers);
  EXPECT_EQ(AtspiProbe(kAnswered).Ask(bus, ""), AtspiProbe::Answer::Answers);
  ASSERT_TRUE(accessibility_->StopRegistry());
  EXPECT_EQ(AtspiProbe(kSilent).Ask(bus, ""), AtspiProbe::Answer::RegistrySilent);
  accessibility_->Stop();
  EXPECT_EQ(AtspiProbe(kSilent).Ask(bus, ""), AtspiProbe::Answer::BusSilent);
}

// Where there is nothing to wait on, the bridge is left alone.
TEST_F(AtspiProbeTest, FindsNoBusWhereThereIsNoneToReach) {
  struct Case {
    const char* what;
    std::string given;
    std::string session;
  } const cases[] = {
      {"no bus named", "", ""},
      {"no daemon at the address", "unix:path=" + folder_.path().toStdString() + "/none", ""},
      {"an address of no transport", "none:", ""},
      {"a session bus with no launcher on it", "", session_->Address()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AtspiProbe(kAnswered).Ask(c.given, c.session), AtspiProbe::Answer::NoBus);
  }
}

// The launcher's address is taken only where none is given, as the bridge
// takes it; a silent session bus leaves nothing known.
TEST_F(AtspiProbeTest, AGivenAddressComesFirst) {
  EXPECT_EQ(AtspiProbe(kAnswered).Ask(accessibility_->Address(), session_->Address()),
            AtspiProbe::Answer::Answers);
  session_->Stop();
  EXPECT_EQ(AtspiProbe(kSilent).Ask("", session_->Address()), AtspiProbe::Answer::NoBus);
}

}  // namespace
