// The screen saver's window on the recording device: the scene per start
// time, the close rules, the frame-rate text, resizing and the close.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "engine/engine.h"
#include "platform/crt_random.h"
#include "profile_values.h"
#include "saver/app/screensaver_wnd.h"
#include "saver/scenes/scene.h"
#include "saver_fixture.h"
#include "support/support.h"
#include "tests/engine/engine_access.h"

namespace {

// Fixture that builds a CScreensaverWnd over SaverTest's fake window factory and fake system
// state. Each Start replaces m_window, so the previous window object is destroyed only when the
// new one is assigned.
class SaverWindow : public SaverTest {
 protected:
  // A window of the mode, its scene started at wall time T.
  void Start(WindowMode mode, std::time_t startTime = 0) {
    // The wall time is set before the window is made, because the test expects the full-screen
    // scene to follow from this time.
    m_clock.SetWallTime(startTime);
    m_window = std::make_unique<CScreensaverWnd>(&m_system);
    m_window->SetFactory(&m_factory);
    // Counts destroy callbacks so tests can check that the window is torn down exactly once.
    m_window->SetOnDestroyed([this] { ++m_destroyed; });
    // The fake factory hands out a child window only when the parent handle matches this value,
    // and preview modes ask for parent 77.
    m_factory.m_existingParent = 77;
    // Full screen goes through CreateScreensaverWindow with a title. Every other mode goes through
    // CreatePreviewWindow with parent 77, which the fake factory accepts.
    const bool created = mode == kWindowFullScreen ? m_window->CreateScreensaverWindow("Ravelle")
                                                   : m_window->CreatePreviewWindow(77, mode);
    ASSERT_TRUE(created);
    const InitResult result = m_window->InitScene();
    ASSERT_TRUE(result.success) << result.message;
  }
  // Feeds one message through PreTranslateMessage. The returned bool says whether the window
  // consumed it, and in these tests that matches whether it closed.
  bool Send(SaverMessage::Type type, int x = 0, int y = 0) {
    return m_window->PreTranslateMessage(SaverMessage{type, x, y});
  }
  bool Move(int x, int y) { return Send(SaverMessage::kMouseMove, x, y); }
  // Closed means the object no longer holds a native window; the CScreensaverWnd object itself
  // stays alive.
  bool Closed() const { return !m_window->HasWindow(); }

  std::unique_ptr<CScreensaverWnd> m_window;
  int m_destroyed = 0;
};

}  // namespace

// For each start time T, the CRT generator is seeded with T and its first draw is checked, pinning
// the sequence the full-screen scene choice is expected to follow. A preview window gets the
// puzzle-rain scene whatever T is.
TEST_F(SaverWindow, TheStartTimePicksTheScene) {
  const struct {
    std::time_t time;
    int firstDraw;
    int scene;
  } kTable[] = {{0, 38, kScenePuzzleRain},
                {1, 41, kSceneFallingWall},
                {3, 48, kSceneBlackHole},
                {4, 51, kSceneSolving}};
  for (const auto& row : kTable) {
    CrtSrand(static_cast<std::uint32_t>(row.time));
    EXPECT_EQ(CrtRand(), row.firstDraw);
    Start(kWindowFullScreen, row.time);
    EXPECT_EQ(m_window->m_sceneId, row.scene) << "T = " << row.time;
    ASSERT_NE(m_window->m_scene, nullptr);
    // Destroys the window before the next one is created, rather than after, as the assignment in
    // Start would.
    m_window.reset();
    Start(kWindowPreview, row.time);
    EXPECT_EQ(m_window->m_sceneId, kScenePuzzleRain) << "preview, T = " << row.time;
    m_window.reset();
  }
}

// The close test uses the delta recorded by the previous move, not the current one. Going from
// (500,400) to itself records (0,0), then (502,401) records (2,1), then (505,401) records (3,0).
// Only the repeated (505,401) acts on that (3,0) and closes.
TEST_F(SaverWindow, AMoveClosesWhenTheMoveBeforeItWasThreePixels) {
  m_factory.m_existingParent = 77;
  Start(kWindowFullScreen);  // the cursor is at (500, 400) when the window appears
  EXPECT_FALSE(Move(500, 400));
  EXPECT_FALSE(Move(502, 401));
  EXPECT_FALSE(Move(505, 401));
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(Move(505, 401));  // tests the (3, 0) recorded by the one before
  EXPECT_TRUE(Closed());
  EXPECT_EQ(m_destroyed, 1);
}

// With CloseMouseMove at 0, even large moves are ignored, but a key press still closes. With it
// back at 1, preview and hosted windows ignore moves, keys and buttons alike.
TEST_F(SaverWindow, MovesNeverCloseWhenSwitchedOffOrInPreview) {
  SetOption("CloseMouseMove", 0);
  Start(kWindowFullScreen);
  for (int x : {500, 600, 700, 900}) EXPECT_FALSE(Move(x, 400));
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(Send(SaverMessage::kKeyDown));  // keys still close
  EXPECT_TRUE(Closed());

  SetOption("CloseMouseMove", 1);
  // Each Start here replaces the window closed in the first half.
  for (WindowMode mode : {kWindowPreview, kWindowHosted}) {
    Start(mode);
    for (int x : {500, 600, 700, 900}) EXPECT_FALSE(Move(x, 400));
    EXPECT_FALSE(Send(SaverMessage::kKeyDown));
    EXPECT_FALSE(Send(SaverMessage::kButtonDown));
    EXPECT_FALSE(Closed()) << "mode " << mode;
  }
}

// Each row starts a fresh full-screen window. Only key-down and the main button-down are consumed
// and close; releases, the wheel and other buttons pass through and leave it open.
TEST_F(SaverWindow, PressesCloseAndAreConsumedReleasesAndWheelDoNot) {
  const struct {
    SaverMessage::Type type;
    bool closes;
  } kTable[] = {
      {SaverMessage::kKeyDown, true}, {SaverMessage::kButtonDown, true},
      {SaverMessage::kKeyUp, false},  {SaverMessage::kButtonUp, false},
      {SaverMessage::kWheel, false},  {SaverMessage::kOtherButtonDown, false},
  };
  for (const auto& row : kTable) {
    Start(kWindowFullScreen);
    EXPECT_EQ(Send(row.type), row.closes) << "message " << row.type;
    EXPECT_EQ(Closed(), row.closes) << "message " << row.type;
  }
}

// Five draws of one string: four black shadows at (7,7), (9,7), (9,9) and (7,9) around the white
// text at (8,8). Full screen and hosted both show it, and one RenderFrame per mode gives the two
// Presents.
TEST_F(SaverWindow, FrameRateTextHasFourShadowsThenTheText) {
  SetOption("ShowFPS", 1);
  for (WindowMode mode : {kWindowFullScreen, kWindowHosted}) {
    // Text draws accumulate across windows, so they are cleared before each mode.
    m_script.m_textDraws.clear();
    Start(mode);
    m_window->RenderFrame();
    // The expected text uses the engine's current Fps with no decimals.
    const std::string text = FormatString("FPS = %.0f", g_Engine.Fps());
    const auto& draws = m_script.m_textDraws;
    ASSERT_EQ(draws.size(), 5u) << "mode " << mode;
    const POINT kAt[] = {{7, 7}, {9, 7}, {9, 9}, {7, 9}, {8, 8}};
    for (size_t i = 0; i < draws.size(); ++i) {
      EXPECT_EQ(draws[i].text, text);
      EXPECT_EQ(draws[i].rect.left, kAt[i].x) << i;
      EXPECT_EQ(draws[i].rect.top, kAt[i].y) << i;
      EXPECT_EQ(draws[i].color, i < 4 ? 0xFF000000u : 0xFFFFFFFFu) << i;
    }
    m_window.reset();
  }
  EXPECT_EQ(Log().Count("Present"), 2);
}

// Preview never draws the text even with ShowFPS on, and full screen does not draw it when the
// option is off. Both frames are still presented.
TEST_F(SaverWindow, NoFrameRateTextInPreviewOrWhenSwitchedOff) {
  SetOption("ShowFPS", 1);
  Start(kWindowPreview);
  m_window->RenderFrame();
  EXPECT_TRUE(m_script.m_textDraws.empty());
  SetOption("ShowFPS", 0);
  Start(kWindowFullScreen);
  m_window->RenderFrame();
  EXPECT_TRUE(m_script.m_textDraws.empty());
  EXPECT_EQ(Log().Count("Present"), 2);
}

// A restore with a new client size resets the device to 800x600 without suspending. Minimising
// suspends drawing and deactivates the engine. Restoring at the same size resumes without a second
// Reset.
TEST_F(SaverWindow, ResizeResetsTheDeviceAndMinimiseSuspendsDrawing) {
  Start(kWindowFullScreen);
  // m_last is the fake window made by this Start; the test expects the new back buffer to take
  // this client size.
  m_factory.m_last->m_device.SetClientSize(800, 600);
  m_window->OnSize(SIZE_RESTORED);
  EXPECT_EQ(g_SuspendCount, 0);
  EXPECT_TRUE(Inside(g_Engine).Active());
  EXPECT_EQ(g_Engine.PresentParameters().BackBufferWidth, 800u);
  EXPECT_EQ(g_Engine.PresentParameters().BackBufferHeight, 600u);
  EXPECT_EQ(Log().Count("Reset"), 1);

  m_factory.m_last->m_device.SetClientSize(0, 0);
  m_window->OnSize(SIZE_MINIMIZED);
  EXPECT_EQ(g_SuspendCount, 1);
  EXPECT_FALSE(Inside(g_Engine).Active());
  m_factory.m_last->m_device.SetClientSize(800, 600);
  m_window->OnSize(SIZE_RESTORED);
  EXPECT_EQ(g_SuspendCount, 0);
  EXPECT_TRUE(Inside(g_Engine).Active());
  EXPECT_EQ(Log().Count("Reset"), 1);  // same size as before the minimise
}

// CloseScreensaver frees the FPS font, scene, device, camera and loaded French strings, then
// destroys the native window. The fake window's destructor log shows the device and strings were
// already gone by then. A second CloseScreensaver and an OnClose do not fire the destroyed
// callback again.
TEST_F(SaverWindow, CloseReleasesEverythingThenDestroysTheWindowOnce) {
  // A one-entry French file gives LoadLanguageModule something to load, so the close can be seen
  // to unload it.
  m_dir.WriteFile("LanguageFrench/Brindle.strings", "2133\tÉconomiseur d'écran Ravelle\n");
  LoadLanguageModule(kLanguageFrench);
  Start(kWindowFullScreen);
  ASSERT_TRUE(m_window->m_fpsFont.m_font);
  m_window->CloseScreensaver();
  EXPECT_EQ(m_window->m_fpsFont.m_font, nullptr);
  EXPECT_EQ(m_window->m_fpsFont.m_height, 0);
  EXPECT_EQ(m_window->m_scene, nullptr);
  EXPECT_EQ(g_Engine.Device(), nullptr);
  EXPECT_EQ(g_Engine.Camera(), nullptr);
  EXPECT_FALSE(LanguageStringsLoaded());
  EXPECT_TRUE(Closed());
  EXPECT_EQ(m_destroyed, 1);
  // The device and the French texts went before the window.
  EXPECT_EQ(m_factory.m_log.back(), "window destroyed; device 0, French texts 0");
  m_window->CloseScreensaver();
  m_window->OnClose();
  EXPECT_EQ(m_destroyed, 1);
}

// The Language value picks French (2) for "french" in any letter case and English (1) for anything
// else, empty included. Loading then swaps the product title, and a missing French file leaves
// English in place.
TEST_F(SaverWindow, FrenchTextsFollowTheLanguageValue) {
  m_dir.WriteFile("LanguageFrench/Brindle.strings", "2133\tÉconomiseur d'écran Ravelle\n");
  const struct {
    const char* value;
    int id;
  } kTable[] = {{"french", 2}, {"FRENCH", 2}, {"", 1}, {"english", 1}, {"deutsch", 1}};
  for (const auto& row : kTable) {
    testkit::ProfileWriteString("", "Language", row.value);
    EXPECT_EQ(ProfileLanguageId(), row.id) << row.value;
  }
  LoadLanguageModule(kLanguageFrench);
  EXPECT_EQ(LoadResString(IDS_SAVER_PRODUCT_TITLE), "Économiseur d'écran Ravelle");
  LoadLanguageModule(kLanguageEnglish);
  EXPECT_EQ(LoadResString(IDS_SAVER_PRODUCT_TITLE), "Ravelle Screensaver");
  // The file is emptied and then deleted, so the later load finds no file at all.
  m_dir.WriteFile("LanguageFrench/Brindle.strings", "");
  std::remove((m_dir / "LanguageFrench/Brindle.strings").c_str());
  LoadLanguageModule(kLanguageFrench);  // missing: English stays
  EXPECT_EQ(LoadResString(IDS_SAVER_PRODUCT_TITLE), "Ravelle Screensaver");
}

// The saver's language reaches the toolkit's own texts of its dialogs.
TEST(SaverLanguage_Offscreen, TheToolkitsOwnTextsFollowTheSaversLanguage) {
  // Asks Qt's translator for a standard button text. It differs once French is loaded and returns
  // to the English text after English is loaded, so loading the saver's language also switches the
  // toolkit's translations.
  const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  const QString english = yes();
  LoadLanguageModule(kLanguageFrench);
  EXPECT_NE(yes(), english);
  LoadLanguageModule(kLanguageEnglish);
  EXPECT_EQ(yes(), english);
}
