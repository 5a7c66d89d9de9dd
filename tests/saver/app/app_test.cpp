// The screen saver's application: every switch from start-up to the end,
// with the system state given back and the failure boxes; the frame pump's
// guards.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/engine.h"
#include "profile_values.h"
#include "saver/app/install.h"
#include "saver/app/saver_app.h"
#include "saver/saver_options.h"
#include "saver/saver_text_ids.h"
#include "saver_fixture.h"

namespace {

// The fixed text of the table below: the second box after a full-screen device failure, and the
// only box for a command line or host window that cannot be used.
const char* const kNotInitialised = "The screensaver could not be initialized.";

// Each test gets an application built on the recording factory, system saver state and shell of
// SaverTest, with a data home and program path of its own.
class SaverApp : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    // Installs write their desktop entry below the temporary folder and not below the real data
    // home.
    m_dataHome = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", m_dir / "data");
    // The program path an install records; the install test expects exactly this text in the
    // profile.
    SetModuleFilePathForTest("/opt/ravelle/Ravelle");
    // The settings dialog is replaced by a counter, which also notes whether the main window was
    // already set at that moment.
    m_app.m_runSettings = [this] {
      ++m_settingsRuns;
      m_settingsSawNoMainWindow = m_app.m_mainWindow == nullptr;
    };
  }
  void TearDown() override {
    // The main-window pointer is cleared before the window it points to is destroyed, so it never
    // points to a freed window.
    m_app.m_mainWindow = nullptr;
    m_app.m_window.reset();
    SetModuleFilePathForTest("");
    m_dataHome.reset();
    SaverTest::TearDown();
  }
  // The program's end: the window object goes, then ExitInstance.
  void End() {
    m_app.m_mainWindow = nullptr;
    m_app.m_window.reset();
    m_app.ExitInstance();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : m_shell.boxes) texts.push_back(box.text);
    return texts;
  }

  std::unique_ptr<ScopedEnvironment> m_dataHome;
  CRavelleGameApp m_app{&m_factory, &m_system};
  int m_settingsRuns = 0;
  bool m_settingsSawNoMainWindow = false;
};

}  // namespace

// For "/s" the system log reads "running 1", "active 0" while the saver runs, then "active 1",
// "running 0" once End has run.
TEST_F(SaverApp, FullScreenRunsUntilClosedAndGivesTheSystemStateBack) {
  ASSERT_TRUE(m_app.InitInstance("/s"));
  EXPECT_EQ(m_factory.m_log.front(), "full screen Ravelle");
  EXPECT_FALSE(m_system.m_active);
  EXPECT_TRUE(m_system.m_running);
  EXPECT_TRUE(m_app.OnIdle());
  EXPECT_EQ(Log().Count("Present"), 1);
  // A key press closes the screensaver, so the next idle pass answers false and the message loop
  // can end.
  m_app.m_window->PreTranslateMessage(SaverMessage{SaverMessage::kKeyDown});
  EXPECT_FALSE(m_app.OnIdle());
  End();
  EXPECT_EQ(m_system.m_log, (std::vector<std::string>{"running 1", "active 0", "active 1", "running 0"}));
  EXPECT_TRUE(m_shell.boxes.empty());
}

// Each row is a command line; runs is what InitInstance must return, and boxes lists the texts
// shown, in order.
TEST_F(SaverApp, EveryWayOutGivesTheSystemStateBack) {
  const struct {
    const char* line;
    bool failDevice;
    bool runs;
    std::vector<std::string> boxes;  // "132" stands for the formatted failure text
  } kTable[] = {
      {"/s", true, false, {"132", kNotInitialised}},
      {"/p 77", true, false, {"132"}},             // preview: the fixed box is left out
      {"/p 78", false, false, {kNotInitialised}},  // no such window
      {"/p", false, false, {kNotInitialised}},
      {"/p 0x1F", false, false, {kNotInitialised}},
      {"/a", false, false, {kNotInitialised}},
      {"/x", false, false, {kNotInitialised}},
      {"/c", false, false, {}},
      {"/install", false, false, {}},
      {"/p 77", false, true, {}},
      {"/installandrun", false, true, {}},
  };
  for (const auto& row : kTable) {
    SCOPED_TRACE(row.line);
    // The system state, boxes and device failure are reset, and a new application is made, so no
    // row sees state left by the one before.
    m_system = FakeSystemSaverState();
    m_shell.boxes.clear();
    m_script.m_failDirect3DCreate = row.failDevice;
    CRavelleGameApp app(&m_factory, &m_system);
    app.m_runSettings = [] {};
    EXPECT_EQ(app.InitInstance(row.line), row.runs);
    std::vector<std::string> expected = row.boxes;
    // The formatted box is checked by prefix: it must start with the format's text up to its "%s"
    // and be longer than the format less those two characters. For a 30-character format that
    // means at least 29 characters, so the engine's message put at least one character in the
    // slot.
    if (!row.boxes.empty() && row.boxes[0] == "132") {
      // The engine's own message fills the format's slot.
      ASSERT_FALSE(m_shell.boxes.empty());
      expected[0] = m_shell.boxes[0].text;
      const std::string format = LoadResString(IDS_SAVER_INIT_FAILED);
      EXPECT_EQ(m_shell.boxes[0].text.rfind(format.substr(0, format.find("%s")), 0), 0u);
      EXPECT_GT(m_shell.boxes[0].text.size(), format.size() - 2);
    }
    EXPECT_EQ(BoxTexts(), expected);
    // A window exists only for a run that goes on, or when configure or install ends the program
    // after start-up.
    EXPECT_EQ(app.m_window != nullptr, row.runs || app.m_exitAfterInit);
    if (app.m_window) app.m_window->CloseScreensaver();
    app.m_mainWindow = nullptr;
    app.m_window.reset();
    app.ExitInstance();
    // Every row, failures included, ends with the saver active again and no longer marked running.
    EXPECT_TRUE(m_system.m_active);
    EXPECT_FALSE(m_system.m_running);
    // The engine is reset and the recording device put back, so the next row starts with no
    // device.
    testkit::FreshEngine();
    UseRecordingDevice(&m_script);
  }
}

TEST_F(SaverApp, TheWindowIsHiddenBeforeAFailureBox) {
  m_script.m_failDirect3DCreate = true;
  EXPECT_FALSE(m_app.InitInstance("/s"));
  ASSERT_GE(m_factory.m_log.size(), 2u);
  // The factory's second log entry is taken when the window is hidden, and it counts no boxes at
  // that point, so both boxes come after the hide.
  EXPECT_EQ(m_factory.m_log[1], "hidden, boxes shown: 0");
  EXPECT_EQ(m_shell.boxes.size(), 2u);
}

TEST_F(SaverApp, TheFailureTextTakesTheMessageLiterally) {
  // Only the first "%s" is replaced; the message's own "%s" and "%n" go in literally and are not
  // expanded again. The second "%s" and the "%n" of the format stay as they are.
  EXPECT_EQ(SubstituteFirstText("a %d %s %s %n", "x%sy%n"), "a %d x%sy%n %s %n");
  // A format without a slot comes back unchanged, and the message is dropped.
  EXPECT_EQ(SubstituteFirstText("no slot", "x"), "no slot");
  // A translation whose format has more conversions than the English text
  // is refused when the table loads: the English text is shown.
  m_dir.WriteFile("LanguageFrench/Brindle.strings", "132\tErreur %d %s %s\n");
  // The French line for text 132 has "%d %s %s", more conversions than the English text, so the
  // box falls back to English, which starts "Error 800: ".
  testkit::ProfileWriteString("", "Language", "french");
  m_script.m_failDirect3DCreate = true;
  EXPECT_FALSE(m_app.InitInstance("/s"));
  ASSERT_FALSE(m_shell.boxes.empty());
  EXPECT_EQ(m_shell.boxes[0].text.rfind("Error 800: ", 0), 0u);
  EXPECT_EQ(m_shell.boxes[0].text.find("Erreur"), std::string::npos);
}

TEST_F(SaverApp, ConfigureRunsTheSettingsWithoutAnOwnerAndEnds) {
  // An empty command line means configure: InitInstance answers false, sets m_exitAfterInit, and
  // runs the settings once while no main window is set.
  EXPECT_FALSE(m_app.InitInstance(""));
  EXPECT_TRUE(m_app.m_exitAfterInit);
  EXPECT_EQ(m_settingsRuns, 1);
  EXPECT_TRUE(m_settingsSawNoMainWindow);
  EXPECT_EQ(m_app.m_mainWindow, m_app.m_window.get());
  EXPECT_TRUE(m_factory.m_log.empty());  // no window, no device
  EXPECT_EQ(g_Engine.Device(), nullptr);
}

TEST_F(SaverApp, InstallWritesTheEntryAndInstallAndRunThenRunsFullScreen) {
  EXPECT_FALSE(m_app.InitInstance("/install"));
  EXPECT_TRUE(m_app.m_exitAfterInit);
  EXPECT_EQ(ProfileGetString(kDesktopSaverSection, "ScreensaverPath", ""), "/opt/ravelle/Ravelle");
  // The entry is removed, so the check after "/installandrun" proves that the second start wrote
  // it again.
  std::remove((DesktopEntryFolder() + "/ravelle.desktop").c_str());
  End();

  CRavelleGameApp again(&m_factory, &m_system);
  ASSERT_TRUE(again.InitInstance("/installandrun"));
  EXPECT_TRUE(std::ifstream(DesktopEntryFolder() + "/ravelle.desktop").good());
  EXPECT_EQ(m_factory.m_log.front(), "full screen Ravelle");
  EXPECT_EQ(again.m_window->m_windowMode, kWindowFullScreen);
  again.m_mainWindow = nullptr;
  again.m_window.reset();
}

TEST_F(SaverApp, AnInstallThatCannotWriteItsEntryFails) {
  m_dir.WriteFile("blocker", "x");
  // XDG_DATA_HOME names a regular file, so the entry's folder cannot be made below it.
  setenv("XDG_DATA_HOME", (m_dir / "blocker").c_str(), 1);
  EXPECT_FALSE(m_app.InitInstance("/installandrun"));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNotInitialised}));
  // The install fails before any window or device is made, and only the fixed box is shown.
  EXPECT_TRUE(m_factory.m_log.empty());
}

TEST_F(SaverApp, HostedRunsLeaveTheSystemStateAlone) {
  // Hosted starts must not touch the system saver state, which the empty log at the end confirms.
  ASSERT_TRUE(m_app.InitHosted(77, false));
  EXPECT_EQ(m_app.m_window->m_windowMode, kWindowHosted);
  EXPECT_NE(m_app.m_window->m_sceneId, -1);
  EXPECT_TRUE(m_app.OnIdle());
  End();
  // There is no window 78 to host in, so this start fails; with 0 and true the application opens a
  // plain window.
  EXPECT_FALSE(m_app.InitHosted(78, false));  // no such window
  EXPECT_TRUE(m_app.InitHosted(0, true));
  EXPECT_EQ(m_app.m_window->m_windowMode, kWindowPlain);
  End();
  EXPECT_TRUE(m_system.m_log.empty());
  EXPECT_TRUE(m_shell.boxes.empty());
}

namespace {
// A window that counts its frames; one frame may call back into the pump.
class CountingWindow : public CHVNScreensaverWnd {
 public:
  CountingWindow() : CHVNScreensaverWnd(nullptr) {}
  InitResult InitScene() override { return InitResult{true, ""}; }
  // m_during lets a frame call back into OnIdle, to test the pump's guard against nested frames.
  void RenderFrame() override {
    ++m_frames;
    if (m_during) m_during();
  }
  int m_frames = 0;
  std::function<void()> m_during;
};
}  // namespace

TEST_F(SaverApp, ThePumpSkipsFramesItMustNotRun) {
  CHVNScreensaverApp app;
  // Without a main window there is nothing to draw, so the pump answers false.
  EXPECT_FALSE(app.OnIdle());  // no main window
  CountingWindow window;
  window.SetFactory(&m_factory);
  app.m_mainWindow = &window;
  EXPECT_FALSE(app.OnIdle());  // its native window is not there yet
  ASSERT_TRUE(window.CreatePreviewWindow(77, kWindowHosted));
  EXPECT_TRUE(app.OnIdle());
  EXPECT_EQ(window.m_frames, 1);

  // Both while minimised and while a modal dialog is open, OnIdle answers true but draws no frame:
  // the count stays at 1.
  m_factory.m_last->m_minimised = true;
  EXPECT_TRUE(app.OnIdle());
  m_factory.m_last->m_minimised = false;
  bool modal = true;
  app.m_modalOpen = [&modal] { return modal; };
  EXPECT_TRUE(app.OnIdle());
  EXPECT_EQ(window.m_frames, 1);
  modal = false;

  // The nested call still answers true but draws nothing, so the count goes from 1 to 2, not 3.
  window.m_during = [&app] { EXPECT_TRUE(app.OnIdle()); };  // no frame inside a frame
  EXPECT_TRUE(app.OnIdle());
  EXPECT_EQ(window.m_frames, 2);
  window.m_during = nullptr;

  // Once the host window is gone, the pump answers false, destroys its own native window and draws
  // no frame.
  m_factory.m_last->m_parentAlive = false;  // the host window went away
  EXPECT_FALSE(app.OnIdle());
  EXPECT_FALSE(window.HasWindow());
  EXPECT_EQ(window.m_frames, 2);
}
