// The system report and the update-check launch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/game_profile.h"
#include "game/system_services.h"
#include "platform/clock.h"
#include "platform/settings/profile.h"
#include "platform/toolkit/shell.h"
#include "profile_values.h"
#include "resources/strings.h"
#include "support/string_table.h"
#include "testkit.h"

namespace {
// std::getline yields no line after the final newline. "a\n\n" becomes {"a", ""}, so the empty
// lines[21] below means the report ends in a blank line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A path that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SystemServices : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltInStrings(&GameStrings());
    SetProfileFile(m_dir / "Ravelle.ini");
    // An unset TZ and an empty TZ differ, so m_hadTz records which one to restore in TearDown.
    const char* tz = std::getenv("TZ");
    m_oldTz = tz ? tz : "";
    m_hadTz = tz != nullptr;
    // With TZ set to UTC and tzset() applied, local time equals UTC. The stored check times such
    // as "200808160000" then match the Utc() values the tests set.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (m_hadTz)
      setenv("TZ", m_oldTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    m_install.reset();
    SetProfileFile("");
    SetBuiltInStrings(nullptr);
  }
  // An installation folder (with or without the checker) named by the
  // machine settings.
  void InstallAt(const std::string& folder) { m_install.emplace(folder, m_dir.path()); }
  // timegm reads the fields as UTC whatever TZ says. tm_year counts from 1900 and tm_mon from 0,
  // so Utc(2008, 8, 16, 0, 0) sets 108 and 7.
  static std::time_t Utc(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return timegm(&t);
  }

  testkit::TempDir m_dir;
  std::optional<testkit::ScopedInstallation> m_install;
  ScopedRecordingShell m_shell;
  std::string m_oldTz;
  bool m_hadTz = false;
};
}  // namespace

// ---- system report ---------------------------------------------------------------
TEST_F(SystemServices, ReportLines) {
  InstallAt("/opt/ravelle");
  D3DADAPTER_IDENTIFIER9 id;
  std::snprintf(id.Driver, sizeof id.Driver, "%s", "mesa");
  std::snprintf(id.Description, sizeof id.Description, "%s", "Some Card");
  // The report prints the high part's upper 16 bits in brackets and its lower 16 bits, then the
  // low part's upper and lower halves. (6 << 16) | 14 and (10 << 16) | 6631 give "Driver version
  // (6): 14.10 (Build 6631)".
  id.DriverVersion.HighPart = (6 << 16) | 14;
  id.DriverVersion.LowPart = (10 << 16) | 6631;
  id.VendorId = 4318;
  id.WHQLLevel = 0x1A;
  // The first two arguments become "Windows Version: 6.1".
  const std::vector<std::string> lines = Lines(BuildSystemReport(6, 1, &id));
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "*** System Information ***");
  EXPECT_EQ(lines[3], "Windows Version: 6.1");
  EXPECT_EQ(lines[7], "Application name: Ravelle");
  EXPECT_EQ(lines[8], "Game version: 1.03");
  EXPECT_EQ(lines[9], "Installation directory: /opt/ravelle");
  EXPECT_EQ(lines[13], "Driver: mesa");
  EXPECT_EQ(lines[14], "Description: Some Card");
  EXPECT_EQ(lines[15], "Driver version (6): 14.10 (Build 6631)");
  EXPECT_EQ(lines[16], "VendorId: 4318");
  EXPECT_EQ(lines[20], "WHQLLevel: 0x1A");
  EXPECT_EQ(lines[21], "");
  // Without an adapter the card lines stay empty.
  EXPECT_EQ(Lines(BuildSystemReport(5, 10, nullptr))[13], "Driver: ");
}

// The installation folder and the card's name are in the report whole,
// whatever characters they hold.
TEST_F(SystemServices, ReportKeepsTextsOfEveryKindWhole) {
  for (const char* text : testkit::kTextsOfEveryKind) {
    // emplace destroys the previous installation before it names the new folder.
    InstallAt(m_dir / text);
    D3DADAPTER_IDENTIFIER9 id;
    std::snprintf(id.Description, sizeof id.Description, "%s", text);
    const std::vector<std::string> lines = Lines(BuildSystemReport(6, 1, &id));
    ASSERT_EQ(lines.size(), 22u) << text;
    EXPECT_EQ(lines[9], "Installation directory: " + (m_dir / text));
    EXPECT_EQ(lines[14], std::string("Description: ") + text);
  }
}

TEST_F(SystemServices, ReportFileIsPrivateAndNeverFollowsALink) {
  const std::string path = m_dir / "report.txt";
  ASSERT_TRUE(WritePrivateFile(path, "first, and longer\n"));
  // The shorter second write leaves no tail of the first, longer text.
  ASSERT_TRUE(WritePrivateFile(path, "second\n"));  // replaced whole
  EXPECT_EQ(ReadAll(path), "second\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The file has no group or other permission bits.
  EXPECT_EQ(st.st_mode & 077, 0u);
  // A link planted in its place: refused, its target untouched.
  const std::string target = m_dir.WriteFile("victim.txt", "keep");
  const std::string link = m_dir / "planted.txt";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(WritePrivateFile(link, "overwritten"));
  EXPECT_EQ(ReadAll(target), "keep");
  // A second name of a file: refused as well.
  const std::string hard = m_dir / "hard.txt";
  // The global-scope call is needed because the local string named link hides the POSIX function.
  ASSERT_EQ(::link(target.c_str(), hard.c_str()), 0);
  EXPECT_FALSE(WritePrivateFile(hard, "overwritten"));
  EXPECT_EQ(ReadAll(target), "keep");
}

TEST_F(SystemServices, ReportIsWrittenAndOpened) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string oldRuntime = old ? old : "";
  const std::string runtime = m_dir.MakeFolder("run");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ShowSystemReport();
  // The report goes into an app folder under XDG_RUNTIME_DIR and is handed to the shell to open.
  const std::string path = runtime + "/Ravelle/RavelleGame_SystemInfo.txt";
  ASSERT_EQ(m_shell.documents, std::vector<std::string>{path});
  EXPECT_EQ(Lines(ReadAll(path)).size(), 22u);
  // A folder that cannot be made private (a file in its place): the box.
  m_shell.documents.clear();
  const std::string blocked = m_dir.MakeFolder("blocked");
  // A regular file takes the app folder's name, so the folder cannot be made and an error box
  // replaces the opened document.
  m_dir.WriteFile("blocked/Ravelle", "a file");
  setenv("XDG_RUNTIME_DIR", blocked.c_str(), 1);
  ShowSystemReport();
  EXPECT_TRUE(m_shell.documents.empty());
  ASSERT_EQ(m_shell.boxes.size(), 1u);
  EXPECT_EQ(m_shell.boxes[0].text, "Error");
  if (old)
    setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

// ---- update check -----------------------------------------------------------------
TEST_F(SystemServices, AutomaticCheckWhenDueLaunchesTheCheckerAndStoresTheTime) {
  const std::string install = m_dir.MakeFolder("install");
  m_dir.WriteFile("install/Tidewatch", "#!/bin/sh\n");
  InstallAt(install);
  // The last check time is stored as year, month, day, hour and minute digits.
  testkit::ProfileWriteString("VersionUpdates", "LastNewVersionCheckTime", "200808010000");
  // From 1 August 00:00 to 15 August 23:59 is 14 days 23 hours 59 minutes, which is not yet due
  // under the default interval.
  ManualClock clock(1000.0, Utc(2008, 8, 15, 23, 59));
  EXPECT_FALSE(IsNewVersionCheckDue());
  testkit::ProfileWriteInt("GameOptions", "NewVersionsCheckXDays", 10);  // counts as 15
  // Exactly 15 days after the stored time, the check becomes due, so the boundary counts as due.
  clock.SetWallTime(Utc(2008, 8, 16, 0, 0));
  ASSERT_TRUE(IsNewVersionCheckDue());
  LaunchUpdateCheck(true);
  ASSERT_EQ(m_shell.launches.size(), 1u);
  EXPECT_EQ(m_shell.launches[0].program, install + "/Tidewatch");
  const std::vector<std::string> expected = {
      "/lang",       "english",  "/name",        "Ravelle",
      "/appversion", "1.03",     "/releasedate", "2008/08/14",
      "/checkurl",   "ravelle/", "/homepageurl", "https://www.halvorn.com/ravelle/",
      "/autoclose",  "true"};
  EXPECT_EQ(m_shell.launches[0].arguments, expected);
  // The launch stores the current wall time, so a second check right away is not due.
  EXPECT_EQ(ProfileGetString("VersionUpdates", "LastNewVersionCheckTime", ""), "200808160000");
  EXPECT_FALSE(IsNewVersionCheckDue());
  // From the menu: no automatic tail.
  LaunchUpdateCheck(false);
  ASSERT_EQ(m_shell.launches.size(), 2u);
  // A launch from the menu ends with the home page argument and leaves off "/autoclose" "true".
  EXPECT_EQ(m_shell.launches[1].arguments.back(), "https://www.halvorn.com/ravelle/");
}

TEST_F(SystemServices, NoCheckerNoLaunchButTheTimeIsStored) {
  ManualClock clock(1000.0, Utc(2009, 1, 2, 3, 4));
  // The first installation has an empty path and the second is a folder with no checker in it.
  for (const std::string& install : {std::string(), m_dir.MakeFolder("empty")}) {
    SCOPED_TRACE(install);
    InstallAt(install);
    testkit::ProfileWriteString("VersionUpdates", "LastNewVersionCheckTime", "200101010000");
    EXPECT_EQ(LaunchUpdateCheck(true), UpdateCheckLaunch::NotInstalled);
    EXPECT_TRUE(m_shell.launches.empty());
    EXPECT_TRUE(m_shell.boxes.empty());  // the check at start-up says nothing
    // The time is stored even though nothing was launched: 2009-01-02 03:04 becomes
    // "200901020304".
    EXPECT_EQ(ProfileGetString("VersionUpdates", "LastNewVersionCheckTime", ""), "200901020304");
  }
}
