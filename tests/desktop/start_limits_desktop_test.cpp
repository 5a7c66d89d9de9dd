// The programs started where the system holds them back, as a player or
// the screen-saver daemon meets it: without a display (unset, empty,
// malformed, or nobody there) each says so in one line and ends with
// status 1 in every mode, before the toolkit would abort; under a low limit
// of open files (ulimit -n) they raise the soft limit to the hard one and
// play, and where the hard limit itself is too low they say so at the start
// (the game in its box, the screen saver in a line), never a crash in the
// toolkit's threads.
//
// Sections: no display - few open files
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "limited_run.h"
#include "testkit.h"

extern char** environ;

using desktop::DesktopSession;
using desktop::LimitedOutcome;
using desktop::LimitedRun;
using desktop::OutcomeName;
using desktop::Program;

// ---- no display ----------------------------------------------------------------------------------
namespace {
struct Launch {
  const char* program;
  std::vector<std::string> arguments;
};

// Every way either program is started.
const std::vector<Launch>& EveryLaunch() {
  static const std::vector<Launch> launches = {
      {"RavelleGame", {}},
      {"Ravelle", {}},
      {"Ravelle", {"/c"}},
      {"Ravelle", {"/s"}},
      {"Ravelle", {"/p", "4194305"}},
      {"Ravelle", {"/install"}},
      {"Ravelle", {"/installandrun"}},
      {"Ravelle", {"--window"}},
      {"Ravelle", {"--root"}},
      {"Ravelle", {"--window-id", "0x400001"}},
  };
  return launches;
}

// A display number no X server on this machine has.
std::string FreeDisplay() {
  int number = 59;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  return ":" + std::to_string(number);
}

// Starts build/bin/<program> with DISPLAY set to `display` (nullopt:
// unset), no platform chosen for the toolkit and fresh folders in `dir`.
std::unique_ptr<Program> StartWithDisplay(const testkit::TempDir& dir, const Launch& launch,
                                          const std::optional<std::string>& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "HOME=", "XDG_"})
      dropped = dropped || entry.rfind(name, 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  if (display) env.push_back("DISPLAY=" + *display);
  const std::string runtime = dir.MakeFolder("runtime");
  ::chmod(runtime.c_str(), 0700);
  for (const std::string& folder :
       {"HOME=" + dir.MakeFolder("home"), "XDG_CONFIG_HOME=" + dir.MakeFolder("config"),
        "XDG_DATA_HOME=" + dir.MakeFolder("data"), "XDG_RUNTIME_DIR=" + runtime,
        std::string("ALSOFT_DRIVERS=null")})
    env.push_back(folder);
  std::vector<std::string> argv = {std::string(RAVELLE_DESKTOP_BIN_DIR) + "/" + launch.program};
  argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string log = dir / "program.log";
  const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(logFd, 1);
    ::dup2(logFd, 2);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(logFd);
  return std::make_unique<Program>(pid, log);
}
}  // namespace

// Both programs died by SIGABRT after the toolkit's advice to reinstall.
TEST(NoDisplay_Desktop, EachProgramSaysSoInOneLineAndEndsWithStatusOne) {
  const std::string nobody = FreeDisplay();
  const std::optional<std::string> displays[] = {nobody, std::string(), std::string("nonsense::"),
                                                 std::nullopt};
  for (const Launch& launch : EveryLaunch()) {
    for (const std::optional<std::string>& display : displays) {
      std::string run = launch.program;
      for (const std::string& a : launch.arguments) run += " " + a;
      run += display ? " with DISPLAY=" + *display : " without DISPLAY";
      SCOPED_TRACE(run);
      testkit::TempDir dir;
      auto program = StartWithDisplay(dir, launch, display);
      const std::optional<int> status = program->WaitForExit(20000);
      ASSERT_TRUE(status.has_value()) << "still running";
      EXPECT_EQ(program->Signal(), 0);
      EXPECT_EQ(*status, 1);
      const std::string said = std::string(launch.program) + ": cannot open the display" +
                               (display ? " \"" + *display + "\"" : ": DISPLAY is not set") + "\n";
      EXPECT_EQ(program->Log(), said);
    }
  }
}

// ---- few open files ------------------------------------------------------------------------------
namespace {
class FewOpenFiles_Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ok()) << session->Error();
  }
  // A hard limit above the programs' needs, as far as this test may set one.
  static unsigned long RoomyHardLimit() {
    rlimit own{};
    ::getrlimit(RLIMIT_NOFILE, &own);
    return static_cast<unsigned long>(std::min<rlim_t>(own.rlim_max, 4096));
  }
  std::unique_ptr<DesktopSession> session;
};

constexpr unsigned long kLowLimits[] = {12, 14};
}  // namespace

// `ulimit -n 12` or 14 sets the hard limit too. The game's F2 died by
// SIGTRAP in the toolkit's thread, and the screen saver's settings at their
// start; now each says so at its start: the game in its box (status 1), the
// screen saver in one line (status 0 full screen, 1 for the settings).
TEST_F(FewOpenFiles_Desktop, UnderALowHardLimitEachProgramSaysSoAtItsStart) {
  for (const unsigned long limit : kLowLimits) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    session->SetDescriptorLimit(limit, limit);
    const LimitedRun game = desktop::RunGameLimited(*session, 0, 4, 3);
    EXPECT_EQ(game.outcome, LimitedOutcome::StartBox) << OutcomeName(game.outcome) << ": " << game.detail;
    EXPECT_EQ(game.detail, "status 1");
    const std::string said =
        "Ravelle: too few open files allowed: about 32 are needed at a time, and the limit "
        "(ulimit -n) allows " +
        std::to_string(limit);
    const LimitedRun saver = desktop::RunSaverLimited(*session, "/s", 0, 20);
    EXPECT_EQ(saver.outcome, LimitedOutcome::CleanEnd) << OutcomeName(saver.outcome) << ": " << saver.detail;
    EXPECT_EQ(saver.detail, said);
    auto settings = session->Start("Ravelle", {"/c"});
    EXPECT_EQ(settings->WaitForExit(20000), std::optional<int>(1)) << settings->Log();
    EXPECT_EQ(settings->Log(), said + "\n");
  }
}

// `ulimit -S -n 12` or 14 under a higher hard limit: the game raises it and
// plays a new puzzle (F2, Return, a drag), where F2 died by SIGTRAP.
TEST_F(FewOpenFiles_Desktop, UnderALowSoftLimitTheGameRaisesItAndPlays) {
  for (const unsigned long limit : kLowLimits) {
    SCOPED_TRACE("ulimit -S -n " + std::to_string(limit));
    session->SetDescriptorLimit(limit, RoomyHardLimit());
    const LimitedRun game = desktop::RunGameLimited(*session, 0, 4, 3);
    EXPECT_EQ(game.outcome, LimitedOutcome::Plays) << OutcomeName(game.outcome) << ": " << game.detail;
  }
}

// The same for the screen saver: full screen it draws, and its settings
// show, where they ended at their start.
TEST_F(FewOpenFiles_Desktop, UnderALowSoftLimitTheScreenSaverRaisesItAndRuns) {
  for (const unsigned long limit : kLowLimits) {
    SCOPED_TRACE("ulimit -S -n " + std::to_string(limit));
    session->SetDescriptorLimit(limit, RoomyHardLimit());
    const LimitedRun saver = desktop::RunSaverLimited(*session, "/s", 0, 5);
    EXPECT_EQ(saver.outcome, LimitedOutcome::Plays) << OutcomeName(saver.outcome) << ": " << saver.detail;
    auto settings = session->Start("Ravelle", {"/c"});
    EXPECT_TRUE(session->WaitForWindow("Ravelle Screensaver", 30000).has_value()) << settings->Log();
    EXPECT_TRUE(settings->Running()) << settings->Log();
    settings->Terminate();
    EXPECT_EQ(settings->WaitForExit(20000), std::optional<int>(0)) << settings->Log();
  }
}
