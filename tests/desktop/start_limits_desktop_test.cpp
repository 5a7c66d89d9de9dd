// The programs started where the system holds them back, as a player or
// the screen-saver daemon meets it: without a display (unset, empty,
// malformed, or nobody there) each says so in one line and ends with
// status 1 in every mode, before the toolkit would abort.
//
// Sections: no display
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "testkit.h"

extern char** environ;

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

