/*
 * Checks the desktop screensaver install. SetDesktopScreensaver records the program path and
 * ScreenSaveActive in the profile, then writes ravelle.desktop into DesktopEntryFolder, which
 * comes from XDG_DATA_HOME or else HOME. The fixture sends the profile and the data home to a
 * temporary folder and loads the saver's built-in strings. The tests pin the exact entry text,
 * check that Exec is quoted while string values are escaped, check that a name held by something
 * other than a regular file is refused, and check the fallback folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settings/profile.h"
#include "resources/strings.h"
#include "saver/app/install.h"
#include "saver/saver_options.h"
#include "saver_fixture.h"
#include "testkit.h"

namespace {

// A private data home and profile; the real ones are never touched.
class SaverInstallEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Profile reads and writes go to a file inside the temporary folder; TearDown undoes this with
    // an empty path and null strings.
    SetProfileFile(m_dir / "profile.ini");
    SetBuiltInStrings(&SaverStrings());
  }
  void TearDown() override {
    SetProfileFile("");
    SetBuiltInStrings(nullptr);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testkit::TempDir m_dir;
  // Declared after m_dir, so the temporary folder exists before its path is used, and the old
  // value comes back when the fixture is destroyed.
  ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_dir / "data"};
};

}  // namespace

TEST_F(SaverInstallEntry, WritesTheProfileValuesAndTheDesktopEntry) {
  ASSERT_TRUE(SetDesktopScreensaver("/opt/ravelle/bin/Ravelle"));
  EXPECT_EQ(ProfileGetString(kDesktopSaverSection, "ScreensaverPath", ""), "/opt/ravelle/bin/Ravelle");
  EXPECT_EQ(ProfileGetString(kDesktopSaverSection, "ScreenSaveActive", ""), "1");
  EXPECT_EQ(DesktopEntryFolder(), m_dir / "data/applications/screensavers");
  EXPECT_EQ(Read(m_dir / "data/applications/screensavers/ravelle.desktop"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Ravelle\n"
            "Comment=Ravelle Screensaver\n"
            "TryExec=/opt/ravelle/bin/Ravelle\n"
            "Exec=/opt/ravelle/bin/Ravelle --root\n"
            "Categories=Screensaver;\n"
            "OnlyShowIn=GNOME;MATE;XFCE;X-Cinnamon;\n"
            "NoDisplay=true\n");
  // Installing again replaces the entry.
  ASSERT_TRUE(SetDesktopScreensaver("/usr/games/Ravelle"));
  // The second install must leave the new path in the Exec line, so the old entry is not kept.
  EXPECT_NE(
      Read(m_dir / "data/applications/screensavers/ravelle.desktop").find("Exec=/usr/games/Ravelle --root"),
      std::string::npos);
}

TEST_F(SaverInstallEntry, PathsWithBlanksOrQuotesAreQuotedForTheExecLine) {
  // A path without blanks or reserved characters goes out bare; one with a blank is wrapped in
  // double quotes.
  EXPECT_EQ(QuoteExecArgument("/opt/Ravelle"), "/opt/Ravelle");
  EXPECT_EQ(QuoteExecArgument("/home/a b/Ravelle"), "\"/home/a b/Ravelle\"");
  // \" in the quoted argument, each backslash doubled again for the entry.
  EXPECT_EQ(QuoteExecArgument("/x/\"$y"), "\"/x/\\\\\"\\\\$y\"");
}

// TryExec is a file name, not a command line: never quoted, only escaped as
// an entry's string; and desktop-file-validate takes the entry as it is.
TEST_F(SaverInstallEntry, FromAFolderWithBlanksTryExecNamesTheFileAndTheEntryIsValid) {
  const std::string program = m_dir / "with blank/bin/Ravelle";
  ASSERT_TRUE(SetDesktopScreensaver(program));
  const std::string entry = m_dir / "data/applications/screensavers/ravelle.desktop";
  const std::string text = Read(entry);
  EXPECT_NE(text.find("\nTryExec=" + program + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"" + program + "\" --root\n"), std::string::npos) << text;

  const std::string report = m_dir / "validator.txt";
  // The paths are single-quoted for the shell and all output goes to the report. If
  // desktop-file-validate is not on PATH, the shell exits non-zero and the test fails.
  const int status = std::system(("desktop-file-validate '" + entry + "' >'" + report + "' 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << Read(report);
  EXPECT_EQ(Read(report).find("error"), std::string::npos) << Read(report);
}

// A program in a folder of any name: the profile value and the entry name
// it whole.
TEST_F(SaverInstallEntry, ProgramPathsOfEveryKindComeBackWhole) {
  // For each kind of text used as a folder name, TryExec must hold the raw path and Exec must hold
  // exactly what QuoteExecArgument makes of it.
  for (const char* text : testkit::kTextsOfEveryKind) {
    const std::string program = "/opt/" + std::string(text) + "/Ravelle";
    ASSERT_TRUE(SetDesktopScreensaver(program)) << text;
    EXPECT_EQ(ProfileGetString(kDesktopSaverSection, "ScreensaverPath", ""), program);
    const std::string entry = Read(m_dir / "data/applications/screensavers/ravelle.desktop");
    EXPECT_NE(entry.find("\nTryExec=" + program + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=" + QuoteExecArgument(program) + " --root\n"), std::string::npos) << entry;
  }
}

TEST_F(SaverInstallEntry, StringValuesEscapeWhatTheEntryRulesReserve) {
  const struct {
    const char* value;
    const char* escaped;
  } cases[] = {
      {"/opt/a b/Ravelle", "/opt/a b/Ravelle"},
      {"/x\\y", "/x\\\\y"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {" lead", "\\slead"},
      {"\"$`", "\"$`"},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopEntryString(c.value), c.escaped) << c.value;
}

TEST_F(SaverInstallEntry, AnEntryThatCannotBeWrittenIsAFailure) {
  // A file stands where the data home's folder would be made, so writing the entry must fail.
  m_dir.WriteFile("blocker", "a file where the folder should be");
  setenv("XDG_DATA_HOME", (m_dir / "blocker").c_str(), 1);
  EXPECT_FALSE(SetDesktopScreensaver("/opt/ravelle/bin/Ravelle"));
}

// The entry is replaced whole, like every file the programs write: what
// stands at its name and is not a regular file is refused at once and left
// alone (a pipe would hold the install for ever); the name the old entry
// writer used for its temporary file is nobody's any more.
TEST_F(SaverInstallEntry, TheEntryIsReplacedWholeAndNeverThroughAPipe) {
  enum Put { Pipe, Folder, OldEntry };
  const struct Case {
    const char* name;
    const char* at;
    Put put;
    bool installs;
  } cases[] = {
      {"pipe at the entry", "ravelle.desktop", Pipe, false},
      {"folder at the entry", "ravelle.desktop", Folder, false},
      {"pipe at the former temporary name", "ravelle.desktop.new", Pipe, true},
      {"an older entry", "ravelle.desktop", OldEntry, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempDir home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const std::string folder = home.MakeFolder("applications/screensavers");
    const std::string entry = folder + "/ravelle.desktop";
    const std::string at = folder + "/" + c.at;
    // Each way gives 0 on success: mkfifo and mkdir return 0, and a written file's path is not
    // empty, so empty() gives 0.
    const int made =
        c.put == Pipe ? ::mkfifo(at.c_str(), 0600)
        : c.put == Folder
            ? ::mkdir(at.c_str(), 0700)
            : int(home.WriteFile("applications/screensavers/ravelle.desktop", "[Desktop Entry]\nOld=1\n")
                      .empty());
    ASSERT_EQ(made, 0);
    EXPECT_EQ(SetDesktopScreensaver("/opt/ravelle/bin/Ravelle"), c.installs);
    struct stat st;
    // lstat inspects the name itself, so the pipe or folder is found still in place and of the
    // same kind.
    ASSERT_EQ(::lstat(at.c_str(), &st), 0);
    EXPECT_EQ(S_ISFIFO(st.st_mode), c.put == Pipe);  // left as it was
    EXPECT_EQ(S_ISDIR(st.st_mode), c.put == Folder);
    const bool entryIsFile = ::lstat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    EXPECT_EQ(entryIsFile && testkit::ReadWholeFile(entry) == DesktopEntryText("/opt/ravelle/bin/Ravelle"),
              c.installs);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
      names.push_back(item.path().filename());
    // Two names are expected only when a pipe holds the ".new" name and the install succeeds; in
    // every other case exactly one name remains.
    EXPECT_EQ(names.size(), c.put == Pipe && c.installs ? 2u : 1u) << "a temporary file was left";
  }
}

TEST_F(SaverInstallEntry, WithoutADataHomeTheEntryGoesBelowHome) {
  // With XDG_DATA_HOME unset, or set to a relative path, the folder falls back to HOME's
  // ".local/share"; without HOME it starts at "/.local".
  unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  EXPECT_EQ(DesktopEntryFolder(), std::string(home ? home : "") + "/.local/share/applications/screensavers");
  setenv("XDG_DATA_HOME", "relative/path", 1);
  EXPECT_EQ(DesktopEntryFolder(), std::string(home ? home : "") + "/.local/share/applications/screensavers");
}
