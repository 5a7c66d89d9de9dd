// The start screen drawn through the GL device, as the player sees it, with
// the pointer over "Create New Puzzle", and in both languages at window
// sizes from the game window's smallest to a tall one. Written to
// <build>/demo/screens/start_screen*.png.
#include <gtest/gtest.h>

#include <QImage>

#include "demo_picture.h"
#include "engine/engine.h"
#include "game/frame_commands.h"
#include "game/game_host.h"
#include "game/puzzle_game.h"
#include "game_fixture.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/gl/gl_host.h"
#include "platform/input/input.h"
#include "platform/settings/profile.h"
#include "resources/strings.h"
#include "testkit.h"
#include "tests/engine/engine_access.h"
#include "tests/engine/gl_engine_fixture.h"

namespace {
class OffscreenGameHost : public IGameHost {
 public:
  explicit OffscreenGameHost(HostWindow* window) : m_window(window) {}
  HWND DeviceWindow() override { return m_window; }
  bool CreateInput() override { return true; }
  bool CreateSound() override { return false; }
  POINT CursorPos() override { return m_cursor; }
  void PostCommand(UINT) override {}
  void MinimizeWindow() override {}

  HostWindow* m_window;
  POINT m_cursor{40, 100};
};

// The game makes the device itself, on the fixture's window.
class StartScreenOnGL_X11 : public GLEngineFixture {
 protected:
  explicit StartScreenOnGL_X11(int width = 1024, int height = 640) : GLEngineFixture(width, height) {}
  void SetUp() override {
    testkit::FreshEngine();
    SetBuiltInStrings(&GameStrings());
    SetGameHost(&m_host);
    g_Input.Release();
    g_Input.m_mouseState = DIMOUSESTATE2{};
    g_Game = &m_game;
  }
  void TearDown() override {
    m_game.Shutdown();
    g_Game = nullptr;
    SetGameHost(nullptr);
    SetBuiltInStrings(nullptr);
    GLEngineFixture::TearDown();
  }

  testkit::TempDir m_dir;
  ScopedProfileFile m_profile{m_dir / "Ravelle.ini"};
  OffscreenGameHost m_host{&m_window};
  CPuzzleGame m_game;
};

bool IsWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }
bool IsMagenta(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) > 200; }
}  // namespace

TEST_F(StartScreenOnGL_X11, GlobeButtonsAndCaptions) {
  const InitResult started = m_game.Init();
  if (!started.success) GTEST_SKIP() << started.message;
  m_game.RunFrame();  // the first frame sets the clear colour
  m_game.RunFrame();
  QImage image;
  ASSERT_TRUE(GLReadBackBuffer(g_Engine.Device(), &image));
  ASSERT_TRUE(testkit::SaveDemoPicture(image, "screens", "start_screen"));
  ASSERT_EQ(image.size(), QSize(1024, 640));

  // The globe fills (384, 0)-(1024, 640): its middle is coloured, not the
  // white clear colour; the fill covers the left part.
  int coloured = 0;
  for (int y = 200; y < 440; y += 20)
    for (int x = 600; x < 800; x += 20) coloured += IsWhite(image.pixel(x, y)) ? 0 : 1;
  EXPECT_GT(coloured, 100);
  EXPECT_FALSE(IsWhite(image.pixel(200, 400)));
  // No magenta anywhere: the key colour is transparent.
  int magenta = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) magenta += IsMagenta(image.pixel(x, y)) ? 1 : 0;
  EXPECT_EQ(magenta, 0);
  // The hovered caption is drawn opaque white with a dark shadow beside the
  // New Puzzle button (caption at (80, 78), 25 pixels high).
  int white = 0, dark = 0;
  for (int y = 78; y < 103; ++y)
    for (int x = 80; x < 300; ++x) {
      const QRgb c = image.pixel(x, y);
      white += IsWhite(c) ? 1 : 0;
      dark += qRed(c) + qGreen(c) + qBlue(c) < 60 ? 1 : 0;
    }
  EXPECT_GT(white, 150);
  EXPECT_GT(dark, 50);
  // The Exit button sits at the bottom left: (8, 568)-(72, 632).
  EXPECT_FALSE(IsWhite(image.pixel(40, 600)));
}

// With the real font's measures, in every window: the four captions in one
// font, each whole on one line; clear of the globe's sphere where the window
// is wider than high, in the large font wherever that fits.
TEST_F(StartScreenOnGL_X11, CaptionsShareOneFontInEveryWindow) {
  const InitResult started = m_game.Init();
  if (!started.success) GTEST_SKIP() << started.message;
  constexpr int kEnglish = CFrameCommands::kEnglish, kFrench = CFrameCommands::kFrench;
  const struct {
    int language;
    int w, h;
    bool large;  // the captions keep the large font
    bool clear;  // of the sphere
  } cases[] = {
      // The game window's smallest view.
      {kEnglish, 750, 519, true, true},
      {kFrench, 750, 519, false, true},
      {kEnglish, 800, 600, true, true},
      {kFrench, 800, 600, false, true},
      {kEnglish, 800, 800, false, true},
      // Not even the smallest size keeps clear.
      {kFrench, 800, 800, true, false},
      {kEnglish, 1280, 1024, true, true},
      {kFrench, 1280, 1024, true, true},
      {kEnglish, 2560, 1600, true, true},
      {kFrench, 2560, 1600, true, true},
      {kEnglish, 600, 900, true, false},
      {kFrench, 600, 900, true, false},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.language == kFrench ? "french-" : "english-") +
                             std::to_string(c.w) + "x" + std::to_string(c.h);
    SCOPED_TRACE(name);
    CFrameCommands::LoadLanguage(c.language);
    m_game.m_startScreen.LoadCaptions();
    m_window.SetClientSize(c.w, c.h);
    Inside(g_Engine).HandleResize();
    m_host.m_cursor = POINT{c.w - 40, c.h / 2};
    m_game.RunFrame();
    m_game.RunFrame();
    QImage image;
    ASSERT_TRUE(GLReadBackBuffer(g_Engine.Device(), &image));
    ASSERT_TRUE(testkit::SaveDemoPicture(image, "screens", "start_screen-" + name));
    CGUIInterfaceStartMenu& screen = m_game.m_startScreen;
    CKVRFont& font = screen.m_captionFont;
    EXPECT_EQ(font.m_height == m_game.m_fonts[0].m_height, c.large) << font.m_height;
    const RECT globe = CGUIInterfaceStartMenu::GlobeRect(c.w, c.h);
    for (int i = 0; i < CGUIInterfaceStartMenu::kButtonCount; ++i) {
      const POINT at = screen.CaptionAt(i);
      const SIZE size = font.Measure(screen.m_captions[i]);
      EXPECT_EQ(size.cy, font.m_height) << screen.m_captions[i] << ": one line";
      if (c.clear) {
        EXPECT_GT(ClearanceFromSphere(globe, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy}), 0.0)
            << screen.m_captions[i];
      }
    }
  }
  CFrameCommands::LoadLanguage(kEnglish);
}
