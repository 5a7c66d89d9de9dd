/*
 * Tests how the game maps image file extensions to format codes and how it opens help pages. The
 * page path is built from the installation folder, the profile's language and the topic number,
 * and one help window is reused from topic to topic. A language that is unknown or not a plain
 * name falls back to English, and a page that is missing or is a pipe is reported in a warning box
 * through the recording shell instead of being opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTextBrowser>

#include "game/dialog_services.h"
#include "platform/settings/profile.h"
#include "platform/toolkit/help_viewer.h"
#include "platform/toolkit/shell.h"
#include "profile_values.h"
#include "resources/strings.h"
#include "support/string_table.h"
#include "testkit.h"

TEST(ImageType, ExtensionsGiveFormatCodes) {
  const struct {
    const char* path;
    int type;
  } cases[] = {
      {"a.bmp", 1}, {"a.GIF", 2},       {"/p/a.jpg", 3}, {"/p/x.y/a.JPEG", 3}, {"a.png", 4},
      {"a.tif", 0}, {"noextension", 0}, {"a.", 0},       {"/p.png/a", 0},      {"a.png.txt", 0},
  };
  // Only the last extension of the last path component counts, in any letter case: "/p.png/a" and
  // "a.png.txt" give 0, while "/p/x.y/a.JPEG" gives 3.
  for (const auto& c : cases) EXPECT_EQ(GetImageTypeFromExtension(c.path), c.type) << c.path;
}

namespace {
// An installation with help pages, the profile and a recording shell.
class Help_Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBuiltInStrings(&GameStrings());
    SetProfileFile(m_dir / "profile.ini");
    m_dir.WriteFile("Help/english/0.html",
                    "<html><head><title>Contents</title></head><body>Index</body></html>");
    m_dir.WriteFile("Help/french/903.html", "<html><body>Table</body></html>");
  }
  // Deleting the help window lets each test start with none; resetting the profile path and the
  // built-in strings keeps them from reaching later tests.
  void TearDown() override {
    delete HelpWindow();
    SetProfileFile("");
    SetBuiltInStrings(nullptr);
  }
  testkit::TempDir m_dir;
  // Declared after m_dir because members are built in order and the installation needs the
  // folder's path.
  testkit::ScopedInstallation m_install{m_dir.path()};
  ScopedRecordingShell m_shell;
};
}  // namespace

TEST_F(Help_Offscreen, TopicsOpenTheirPageOfTheCurrentLanguage) {
  EXPECT_EQ(GetHelpPagePath(0), m_dir.path() + "/Help/english/0.html");
  ShowHelp(0);
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_TRUE(HelpWindow()->isVisible());
  EXPECT_EQ(HelpViewerBrowser()->source().toLocalFile().toStdString(), m_dir / "Help/english/0.html");
  EXPECT_EQ(HelpWindow()->windowTitle().toStdString(), "Contents");

  // "French" in the profile selects the french folder, so the letter case of the language value
  // does not matter.
  testkit::ProfileWriteString("", "Language", "French");
  QWidget* const window = HelpWindow();
  ShowHelp(903);
  EXPECT_EQ(HelpWindow(), window);  // one window, reused
  EXPECT_EQ(HelpViewerBrowser()->source().toLocalFile().toStdString(), m_dir / "Help/french/903.html");
  // The French page has no title element, so the window title falls back to "Ravelle".
  EXPECT_EQ(HelpWindow()->windowTitle().toStdString(), "Ravelle");
  EXPECT_TRUE(m_shell.boxes.empty());
}

// The language value and the translated message are data: neither steers
// the path nor formats the message; a page that is a pipe is not opened.
TEST_F(Help_Offscreen, HostileLanguageTranslationAndPageAreHarmless) {
  testkit::ProfileWriteString("", "Language", "../../../../tmp/evil");
  EXPECT_EQ(GetHelpPagePath(0), m_dir.path() + "/Help/english/0.html");
  ::testing::internal::CaptureStderr();
  // Stderr is captured only to keep the loader's output out of the test log.
  ASSERT_TRUE(LoadLanguageStringsFromText("9001\t%s%s%s%s%s%s%s %n\n", "fr"));
  ::testing::internal::GetCapturedStderr();
  // Opening a FIFO for reading blocks until a writer appears, so ShowHelp returning at once shows
  // that such a page is not opened.
  ASSERT_EQ(::mkfifo((m_dir / "Help/english/32502.html").c_str(), 0600), 0);
  ShowHelp(32502);  // returns at once
  UnloadLanguageStrings();
  EXPECT_EQ(HelpWindow(), nullptr);
  ASSERT_EQ(m_shell.boxes.size(), 1u);
  EXPECT_EQ(m_shell.boxes[0].text,
            "The help page could not be found:\n" + (m_dir / "Help/english/32502.html"));

  // A picture of a page that is a pipe is not opened either.
  m_dir.WriteFile("Help/english/0.html", "<html><body><p>Contents</p><img src='pipe.png'></body></html>");
  ASSERT_EQ(::mkfifo((m_dir / "Help/english/pipe.png").c_str(), 0600), 0);
  ShowHelp(0);
  ASSERT_NE(HelpWindow(), nullptr);
  HelpWindow()->grab();  // lays the page out, which loads its pictures
  // The page text still shows, so a picture that is a pipe neither blocks the layout nor hides the
  // page.
  EXPECT_TRUE(HelpViewerBrowser()->toPlainText().contains("Contents"));
}

TEST_F(Help_Offscreen, MissingPageIsReportedByName) {
  ShowHelp(32502);
  EXPECT_EQ(HelpWindow(), nullptr);
  ASSERT_EQ(m_shell.boxes.size(), 1u);
  const std::string page = m_dir / "Help/english/32502.html";
  EXPECT_EQ(m_shell.boxes[0].text, "The help page could not be found:\n" + page);
  EXPECT_EQ(m_shell.boxes[0].caption, "Ravelle");
  EXPECT_EQ(m_shell.boxes[0].flags, MB_OK | MB_ICONWARNING);
}
