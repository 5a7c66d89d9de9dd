// The machine file the build and the installation write (cmake's
// ravelle_write_machine_file) for installation folders whose names the
// INI format must escape or quote: the settings store reads each folder back
// whole, and the value's line is the one the store itself writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/settings/ini_text.h"
#include "platform/settings/profile.h"
#include "testkit.h"

namespace {
// The "InstallDir=" line of an INI text.
std::string InstallDirLine(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("InstallDir=", 0) == 0) return line;
  return {};
}

// Runs the cmake writer for `folder` into `file`; true when it succeeded.
bool WriteWithCmake(const std::string& file, const std::string& folder) {
  ::setenv("RAVELLE_FOLDER", folder.c_str(), 1);
  const std::string command = std::string("'") + RAVELLE_CMAKE_COMMAND + "' -DROOT='" + RAVELLE_SOURCE_DIR +
                              "' -DFILE='" + file + "' -P '" + RAVELLE_SOURCE_DIR +
                              "/tests/install/write_machine_file.cmake'";
  const int status = std::system(command.c_str());
  ::unsetenv("RAVELLE_FOLDER");
  return status == 0;
}
}  // namespace

TEST(MachineFile, EveryFolderNameComesBackWhole) {
  const char* const folders[] = {
      "/opt/Jeux \"de\" l'\xc3\xa9t\xc3\xa9\\\xe7\xa7\x81/lib/ravelle",  // quotes, backslash, UTF-8
      "/opt/ends with a backslash\\",
      "/opt/a, b; c = d/lib/ravelle",  // a list, a comment and a key unless quoted
      " /opt/blanks at both ends ",
      "@home/lib/ravelle",  // a stored object's mark unless doubled
      "/opt/tab\there/new\nline/cr\rend",
  };
  testkit::TempDir dir;
  const std::string file = dir / "Ravelle.machine.ini";
  for (const std::string folder : folders) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(WriteWithCmake(file, folder));
    ScopedMachineSettingsFile machine(file);
    EXPECT_EQ(MachineGetString("", "InstallDir"), folder);
    const std::string written = testkit::ReadWholeFile(file);
    EXPECT_EQ(InstallDirLine(written), InstallDirLine(IniText("").WithValues({{"", "InstallDir", folder}})));
    EXPECT_EQ(written.rfind("[General]\n", 0), 0u) << written;
  }
}

TEST(MachineFile, AFolderNameWithAnotherControlCharacterIsRefused) {
  testkit::TempDir dir;
  EXPECT_FALSE(WriteWithCmake(dir / "Ravelle.machine.ini", std::string("/opt/a\x01") + "b"));
}
