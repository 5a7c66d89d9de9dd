/*
 * Checks how the saver finds its pictures and stores the user's picture folders, inside a
 * temporary installation whose profile file each test sets for itself. GetImageFolders puts the
 * sample folder first and then the user folders that can be listed. GetImageFiles keeps the names
 * with picture extensions, and BuildImageList joins the two into full paths.
 * UserImageFoldersChange(...).Save() writes a folder list to the profile and ReadUserImageFolders
 * reads it back; some tests also write the count or entries directly to see how damaged entries
 * are read. The last tests cover the product texts, the help page path for the profile's language,
 * and what ShowSaverHelp shows.
 */
#include <gtest/gtest.h>

#include <QTextBrowser>

#include "platform/settings/profile.h"
#include "platform/toolkit/help_viewer.h"
#include "platform/toolkit/shell.h"
#include "profile_values.h"
#include "resources/strings.h"
#include "saver/picture_lists.h"
#include "testkit.h"

namespace {
// An installation of our own with a sample folder and a profile.
class SaverInstall : public ::testing::Test {
 protected:
  // Each test gets its own profile file and the built-in strings; TearDown clears both so the next
  // test starts without them.
  void SetUp() override {
    SetProfileFile(m_dir / "profile.ini");
    SetBuiltInStrings(&SaverStrings());
  }
  void TearDown() override {
    SetProfileFile("");
    SetBuiltInStrings(nullptr);
  }
  // m_dir is declared before m_install, so the folder exists when the installation is built from
  // its path and is removed only after the installation is destroyed.
  testkit::TempDir m_dir;
  testkit::ScopedInstallation m_install{m_dir.path()};
};
class SaverHelp_Offscreen : public SaverInstall {
 protected:
  // The help window that ShowSaverHelp may create is deleted here, so the next test starts with
  // HelpViewerWindow() null, which the help test checks first.
  void TearDown() override {
    delete HelpViewerWindow();
    SaverInstall::TearDown();
  }
};
}  // namespace

TEST_F(SaverInstall, PicturesAreTheSampleFolderFilesWithPictureExtensions) {
  // Only .jpg, .png and .jpeg names count, whatever their case; "c.gif", the double extension
  // "f.bmp.txt", "noext" and the folder "d.bmp" are all missing from the list expected below.
  for (const char* name : {"A.JPG", "b.Png", "c.gif", "e.jpeg", "f.bmp.txt", "noext"})
    m_dir.WriteFile(std::string("PuzzleSamples/") + name, "");
  m_dir.MakeFolder("PuzzleSamples/d.bmp");
  // The "stale" entry shows that GetImageFolders replaces what the vector held rather than
  // appending to it.
  std::vector<std::string> folders{"stale"};
  ASSERT_TRUE(GetImageFolders(folders));
  EXPECT_EQ(folders, std::vector<std::string>{m_dir / "PuzzleSamples"});
  std::vector<std::string> names;
  GetImageFiles(m_dir / "PuzzleSamples", names);
  EXPECT_EQ(names, (std::vector<std::string>{"A.JPG", "b.Png", "e.jpeg"}));

  std::vector<std::string> paths;
  BuildImageList(paths);
  BuildImageList(paths);  // a second call replaces, it does not append
  EXPECT_EQ(paths, (std::vector<std::string>{m_dir / "PuzzleSamples/A.JPG", m_dir / "PuzzleSamples/b.Png",
                                             m_dir / "PuzzleSamples/e.jpeg"}));
}

TEST_F(SaverInstall, MissingSampleFolderGivesNoPictures) {
  // The stale entry must be gone, so a missing folder clears the list rather than leaving it as it
  // was.
  std::vector<std::string> paths{"stale"};
  BuildImageList(paths);
  EXPECT_TRUE(paths.empty());
}

// The user's folders follow the sample folder: each once, only those that can
// be listed, and their pictures join the list the scenes pick from.
TEST_F(SaverInstall, UserFoldersThatCanBeReadFollowTheSampleFolder) {
  m_dir.WriteFile("PuzzleSamples/s.png", "");
  m_dir.WriteFile("mine/m.JPG", "");
  m_dir.WriteFile("mine/notes.txt", "");
  m_dir.WriteFile("a file", "");
  // The profile keeps the missing folder, the plain file and the sample folder, and drops only the
  // second "mine"; GetImageFolders later keeps just "mine".
  const std::vector<std::string> stored{m_dir / "mine", m_dir / "gone", m_dir / "a file",
                                        m_dir / "PuzzleSamples", m_dir / "mine"};
  ASSERT_EQ(UserImageFoldersChange(stored).Save(), ProfileFault::None);
  testkit::ProfileWriteString(kSaverFoldersSection, "Count",
                              "7");  // past the end and an empty entry: skipped
  testkit::ProfileWriteString(kSaverFoldersSection, "Folder7", m_dir / "mine");
  EXPECT_EQ(ReadUserImageFolders(), (std::vector<std::string>{m_dir / "mine", m_dir / "gone",
                                                              m_dir / "a file", m_dir / "PuzzleSamples"}));
  std::vector<std::string> folders;
  ASSERT_TRUE(GetImageFolders(folders));
  // The sample folder is not repeated although it was stored as a user folder, and "gone" and "a
  // file" are left out because they cannot be listed.
  EXPECT_EQ(folders, (std::vector<std::string>{m_dir / "PuzzleSamples", m_dir / "mine"}));
  std::vector<std::string> paths;
  BuildImageList(paths);
  // notes.txt is not a picture; the sample folder's pictures come before the user folder's.
  EXPECT_EQ(paths, (std::vector<std::string>{m_dir / "PuzzleSamples/s.png", m_dir / "mine/m.JPG"}));
}

// Folders of any name come back whole (an emoji in a folder's name, say).
TEST_F(SaverInstall, FoldersOfEveryKindComeBackWhole) {
  std::vector<std::string> folders;
  // Every text is joined to the temporary folder's path, and the list must come back in the same
  // order, character for character.
  for (const char* text : testkit::kTextsOfEveryKind) folders.push_back(m_dir / text);
  ASSERT_EQ(UserImageFoldersChange(folders).Save(), ProfileFault::None);
  EXPECT_EQ(ReadUserImageFolders(), folders);
}

// A shorter list replaces a longer one: the entries past its end are gone,
// whatever count is read later.
TEST_F(SaverInstall, StoringFewerFoldersLeavesNoneOfTheOldOnes) {
  ASSERT_EQ(UserImageFoldersChange({"/a", "/b", "/c"}).Save(), ProfileFault::None);
  ASSERT_EQ(UserImageFoldersChange({"/z"}).Save(), ProfileFault::None);
  EXPECT_EQ(ReadUserImageFolders(), std::vector<std::string>{"/z"});
  // Raising the count back to 3 still reads only "/z", so Save must have removed the old second
  // and third entries, not just lowered the count.
  testkit::ProfileWriteInt(kSaverFoldersSection, "Count", 3);
  EXPECT_EQ(ReadUserImageFolders(), std::vector<std::string>{"/z"});
  ASSERT_EQ(UserImageFoldersChange({}).Save(), ProfileFault::None);
  EXPECT_TRUE(ReadUserImageFolders().empty());
  testkit::ProfileWriteInt(kSaverFoldersSection, "Count",
                           2000000000);  // a damaged count ends the reading quickly
  EXPECT_TRUE(ReadUserImageFolders().empty());
}

TEST_F(SaverInstall, ProductTextsAndTheHelpPageOfTheLanguage) {
  EXPECT_EQ(GetProductTitle(), "Ravelle Screensaver");
  EXPECT_EQ(GetGameVersion(), "1.03");
  // With no Language in the profile the page is taken from the english folder; writing Language to
  // the unnamed section switches the folder.
  EXPECT_EQ(GetSaverHelpPagePath(), m_dir / "Help/english/5001.html");
  testkit::ProfileWriteString("", "Language", "french");
  EXPECT_EQ(GetSaverHelpPagePath(), m_dir / "Help/french/5001.html");
}

// The first call finds no page file, so it opens no viewer and shows one message box with the
// missing path and the product title; once the page exists, the second call opens a visible viewer
// and shows no further box.
TEST_F(SaverHelp_Offscreen, ShowsThePageOrSaysItIsMissing) {
  ScopedRecordingShell shell;
  ShowSaverHelp();
  EXPECT_EQ(HelpViewerWindow(), nullptr);
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_NE(shell.boxes[0].text.find(m_dir / "Help/english/5001.html"), std::string::npos);
  EXPECT_EQ(shell.boxes[0].caption, "Ravelle Screensaver");

  m_dir.WriteFile("Help/english/5001.html", "<html><body>Screen saver</body></html>");
  ShowSaverHelp();
  ASSERT_NE(HelpViewerWindow(), nullptr);
  EXPECT_TRUE(HelpViewerWindow()->isVisible());
  EXPECT_EQ(HelpViewerWindow()->windowTitle().toStdString(), "Ravelle Screensaver");
  EXPECT_EQ(shell.boxes.size(), 1u);
}
