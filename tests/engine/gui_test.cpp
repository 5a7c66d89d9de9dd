// Sprite widgets on the recording device: clicks, hover, drawing, captions.
#include <QCursor>
#include <QWidget>
#include <memory>

#include "engine/gui.h"
#include "platform/input/input.h"
#include "tests/engine/engine_access.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Runs widgets on the recording device with a blank texture record given a 64 by 32 size by hand;
// the mouse state is cleared in SetUp and TearDown so no held button carries over between tests.
class GuiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine();
    ASSERT_TRUE(m_texture.CreateBlank(false));
    // Only the size fields are set; the button tests below expect the source rect {0, 0, 64, 32}
    // that follows from them.
    m_texture.m_width = 64;
    m_texture.m_height = 32;
    // Create reads the left button from this state, so it must start released for the click cases.
    g_Input.m_mouseState = DIMOUSESTATE2{};
  }
  void TearDown() override {
    // Drops any input device a test created on its own window before the engine goes down.
    g_Input.Release();
    g_Input.m_mouseState = DIMOUSESTATE2{};
    EngineTest::TearDown();
  }
  CKVRTexture m_texture;
};

// With a Qt window for g_Input (and the cursor).
class Gui_Offscreen : public GuiTest {};

}  // namespace

TEST_F(GuiTest, AClickIsTheLeftButtonGoingDownInsideAVisibleWidget) {
  // One call to OnMouse: the point, whether the left button is down, the visibility set
  // beforehand, and whether that call should report a click.
  struct Frame {
    POINT point;
    bool button;
    bool visible;
    bool clicked;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  // The widget covers x 10..49, y 20..39.
  const Case cases[] = {
      {"PressInside",
       {{{15, 25}, false, true, false}, {{15, 25}, true, true, true}, {{15, 25}, true, true, false}}},
      {"TopLeftCornerIsInside", {{{10, 20}, true, true, true}}},
      {"LastInsidePixel", {{{49, 39}, true, true, true}}},
      {"RightEdgeIsOutside", {{{50, 25}, true, true, false}}},
      {"BottomEdgeIsOutside", {{{15, 40}, true, true, false}}},
      {"HeldFromOutsideMovedIn", {{{5, 25}, true, true, false}, {{15, 25}, true, true, false}}},
      {"HiddenThenVisible",
       {{{15, 25}, true, false, false}, {{15, 25}, false, true, false}, {{15, 25}, true, true, true}}},
      {"ReleaseAndPressAgain",
       {{{15, 25}, true, true, true}, {{15, 25}, false, true, false}, {{15, 25}, true, true, true}}},
  };
  // Each case gets a fresh widget, so button state from one case never leaks into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CKVRGUIImageFrame frame;
    ASSERT_TRUE(frame.Create(RECT{10, 20, 50, 40}, &m_texture));
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& f = c.frames[i];
      frame.m_visible = f.visible;
      // A click needs the button to go down while the widget is visible and the point inside:
      // PressInside clicks in frame 1 but not in frame 2 where it is still held, and
      // HeldFromOutsideMovedIn never clicks because the press began outside.
      frame.OnMouse(f.point, f.button);
      EXPECT_EQ(frame.m_clicked, f.clicked) << "frame " << i;
      // Hover follows PtInRect, which counts the left and top edges but not the right and bottom
      // ones, matching the edge cases above.
      EXPECT_EQ(frame.IsHover(), f.visible && PtInRect(frame.m_rect, f.point)) << "frame " << i;
    }
  }
}

TEST_F(GuiTest, AWidgetCreatedWhileTheButtonIsHeldDoesNotClickAtOnce) {
  // The button is held before the widget exists, so Create records it in m_leftButton and the
  // first OnMouse with the button down is no new press; only a release and a second press click.
  g_Input.m_mouseState.rgbButtons[0] = 0x80;
  CKVRGUIButton button;
  ASSERT_TRUE(button.Create(RECT{0, 0, 64, 32}, "Go", &m_texture));
  EXPECT_TRUE(button.m_leftButton);
  button.OnMouse(POINT{5, 5}, true);
  EXPECT_FALSE(button.m_clicked);
  button.OnMouse(POINT{5, 5}, false);
  button.OnMouse(POINT{5, 5}, true);
  EXPECT_TRUE(button.m_clicked);
}

TEST_F(GuiTest, ImageFrameDrawsItsTextureWithItsAlphaOnlyWhenVisible) {
  CKVRGUIImageFrame frame;
  // A 128 by 64 rect over the 64 by 32 texture, so the sprite transform scales x by 2.
  ASSERT_TRUE(frame.Create(RECT{10, 20, 138, 84}, &m_texture));
  frame.m_alpha = 0.5f;
  frame.Render();
  ASSERT_EQ(m_script.m_spriteDraws.size(), 1u);
  // Alpha 0.5 is 127.5 of 255 and shows up as the byte 128 in a white colour.
  EXPECT_EQ(m_script.m_spriteDraws[0].color, D3DCOLOR_ARGB(128, 255, 255, 255));
  EXPECT_FLOAT_EQ(m_script.m_spriteDraws[0].transform._11, 2.0f);
  EXPECT_FALSE(m_script.m_spriteDraws[0].hasSource);
  // A hidden frame adds no draw, so the count stays at one.
  frame.m_visible = false;
  frame.Render();
  EXPECT_EQ(m_script.m_spriteDraws.size(), 1u);
}

TEST_F(GuiTest, ButtonCaptionIsCentredVerticallyInWhiteOverBlackShadow) {
  CKVRFont font;
  ASSERT_EQ(D3DXCreateFontA(g_Engine.Device(), 14, 0, 400, 1, 0, 1, 7, 0, 0, "Arial", &font.m_font), D3D_OK);
  font.m_height = 14;
  struct Case {
    float alpha;
    DWORD a;  // expected alpha byte << 24
  };
  // Alpha bytes expected from each alpha: 0.85 × 255 = 216.75 gives 216, while 1.2 and -0.1 are
  // held to 255 and 0.
  const Case cases[] = {{0.85f, 216u << 24}, {1.0f, 255u << 24}, {1.2f, 255u << 24}, {-0.1f, 0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    CKVRGUIButton button;
    ASSERT_TRUE(button.Create(RECT{8, 62, 72, 94}, "New", &m_texture));
    // The source rect is the whole texture, taken from the 64 by 32 size set in SetUp.
    EXPECT_EQ(button.m_sourceRect, (RECT{0, 0, 64, 32}));
    button.m_font = &font;
    button.m_alpha = c.alpha;
    // The recordings are cleared in each case so only this button's draws are counted.
    m_script.m_textDraws.clear();
    m_script.m_spriteDraws.clear();
    m_script.m_log.Clear();
    button.Render();
    ASSERT_EQ(m_script.m_spriteDraws.size(), 1u);
    EXPECT_TRUE(m_script.m_spriteDraws[0].hasSource);
    EXPECT_EQ(m_script.m_spriteDraws[0].source, (RECT{0, 0, 64, 32}));
    // The caption is white with the alpha byte on top, for 0.85 that is 0xD8FFFFFF, and the shadow
    // is black with the same alpha.
    EXPECT_EQ(font.m_textColor, c.a + 0xFFFFFFu);
    EXPECT_EQ(font.m_shadowColor, c.a);
    // The text itself comes last, at (8 + 8, (32 - 14) / 2 + 62).
    const std::vector<std::string> text = Log().Matching("Font.DrawText");
    // Five text draws are logged and the caption is the last, so the earlier ones lie under it.
    ASSERT_EQ(text.size(), 5u);
    char expected[64];
    // 16 is the left edge 8 plus 8, and 71 is 62 plus (32 - 14) / 2 = 9.
    std::snprintf(expected, sizeof expected, "Font.DrawText 16 71 0x%08X New", c.a + 0xFFFFFFu);
    EXPECT_EQ(text.back(), expected);
  }
}

TEST_F(GuiTest, HiddenOrFontlessButtonsDrawLess) {
  CKVRGUIButton button;
  ASSERT_TRUE(button.Create(RECT{0, 0, 64, 32}, "Go", &m_texture));
  button.Render();  // no font: the texture only
  EXPECT_EQ(m_script.m_spriteDraws.size(), 1u);
  // Without a font no font call of any kind is logged.
  EXPECT_EQ(Log().Count("Font."), 0);
  button.m_visible = false;
  button.Render();
  EXPECT_EQ(m_script.m_spriteDraws.size(), 1u);
}

TEST_F(GuiTest, ResetAndFailedCreation) {
  CKVRGUIImageFrame frame;
  ASSERT_TRUE(frame.Create(RECT{1, 2, 3, 4}, &m_texture));
  frame.m_alpha = 0.3f;
  frame.m_visible = false;
  // Reset puts back the defaults: visible, full alpha, an empty rect, no texture, no sprite, and
  // not created.
  frame.Reset();
  EXPECT_FALSE(frame.m_created);
  EXPECT_TRUE(frame.m_visible);
  EXPECT_EQ(frame.m_rect, RECT{});
  EXPECT_EQ(frame.m_texture, nullptr);
  EXPECT_EQ(frame.m_alpha, 1.0f);
  EXPECT_EQ(frame.m_spriteRecord.m_sprite, nullptr);

  // With sprite creation failing, Create answers false, m_created stays false, and Render then
  // draws nothing.
  m_script.m_failSpriteCreation = true;
  CKVRGUIButton button;
  EXPECT_FALSE(button.Create(RECT{0, 0, 64, 32}, "Go", &m_texture));
  EXPECT_FALSE(button.m_created);
  button.Render();  // draws nothing
  EXPECT_TRUE(m_script.m_spriteDraws.empty());
}

TEST_F(GuiTest, WidgetsDestroyedThroughTheBaseUnregisterTheirSprites) {
  const size_t before = Inside(g_Engine).Sprites().size();
  // Constructing each widget registers one sprite with the engine even before Create, so the count
  // rises by two.
  std::unique_ptr<CKVRGUIWnd> widgets[] = {std::make_unique<CKVRGUIButton>(),
                                           std::make_unique<CKVRGUIImageFrame>()};
  EXPECT_EQ(Inside(g_Engine).Sprites().size(), before + 2);
  // Deleting through the base pointer must still remove both registrations, which brings the count
  // back.
  for (auto& w : widgets) w.reset();
  EXPECT_EQ(Inside(g_Engine).Sprites().size(), before);
}

// The input device works on a window at (300, 200), so the screen point (315, 225) is the client
// point (15, 25).
TEST_F(Gui_Offscreen, CreationTakesTheCursorInClientCoordinates) {
  QWidget window;
  window.setGeometry(300, 200, 400, 300);
  ASSERT_TRUE(g_Input.Create(&window, nullptr));
  QCursor::setPos(window.mapToGlobal(QPoint(15, 25)));
  // Checks the cursor really moved there before relying on it.
  ASSERT_EQ(QCursor::pos(), QPoint(315, 225));
  CKVRGUIImageFrame frame;
  ASSERT_TRUE(frame.Create(RECT{10, 20, 50, 40}, &m_texture));
  // Create stores the cursor in client coordinates, so (15, 25) lies inside the rect 10..49 by
  // 20..39 and the frame already counts as hovered.
  EXPECT_EQ(frame.m_mousePos.x, 15);
  EXPECT_EQ(frame.m_mousePos.y, 25);
  EXPECT_TRUE(frame.IsHover());  // before its first OnMouse
}
