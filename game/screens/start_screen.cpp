// Sections: art and captions - caption layout - frame
#include "game/screens/start_screen.h"

#include <cmath>

#include "engine/engine.h"
#include "game/command_ids.h"
#include "game/game_host.h"
#include "game/game_text_ids.h"
#include "game/puzzle_game.h"
#include "game/screens/screen_kit.h"
#include "support/string_table.h"
#include "support/support.h"

namespace {
constexpr D3DCOLOR kColorKey = 0xFFFF00FF;  // magenta becomes transparent
// Both tables are indexed like m_buttons; the last entry is Exit, which Update keeps at the bottom
// of the screen.
constexpr unsigned kCaptionIds[CGUIInterfaceStartMenu::kButtonCount] = {
    IDS_CAPTION_NEW_PUZZLE, IDS_CAPTION_LOAD_PUZZLE, IDS_CAPTION_HELP, IDS_CAPTION_EXIT};
constexpr const char* kButtonFiles[CGUIInterfaceStartMenu::kButtonCount] = {
    "StartMenuButtonNewPuzzle.png", "StartMenuButtonLoadPuzzle.png", "StartMenuButtonHelp.png",
    "StartMenuButtonExit.png"};

}  // namespace

// ---- art and captions ------------------------------------------------------------------------
UINT CGUIInterfaceStartMenu::ButtonCommand(int index) {
  // An index outside 0..kButtonCount-1 gives command 0.
  static constexpr UINT kCommands[kButtonCount] = {ID_CREATE_NEW_PUZZLE, ID_LOAD_PUZZLE, ID_HELP_CONTENTS,
                                                   ID_APP_EXIT};
  return index >= 0 && index < kButtonCount ? kCommands[index] : 0;
}

// Stacks the buttons kButtonStep apart from kFirstButtonTop. The captions are only loaded here;
// Render lays them out. Without a game object the buttons get no font.
void CGUIInterfaceStartMenu::Activate() {
  LoadTextureArt(m_earthTexture, "StartMenuBackgroundEarth.png", kColorKey);
  RemakeSprite(m_earthSprite, m_earthTexture);
  LoadTextureArt(m_fillTexture, "StartMenuBackgroundFill.png", kColorKey);
  RemakeSprite(m_fillSprite, m_fillTexture);
  for (int i = 0; i < kButtonCount; ++i) LoadTextureArt(m_buttonTextures[i], kButtonFiles[i], kColorKey);
  LoadTextureArt(m_barTexture, "MenuBarStartMenuBackground.png", kColorKey);
  LoadTextureArt(m_titleTexture, "MenuBarStartMenuTitle.png", kColorKey);
  RemakeSprite(m_barSprite, m_barTexture);
  RemakeSprite(m_titleSprite, m_titleTexture);
  LoadCaptions();
  RECT rect{kButtonLeft, kFirstButtonTop, kButtonLeft + kButtonSize, kFirstButtonTop + kButtonSize};
  for (int i = 0; i < kButtonCount; ++i) {
    CKVRGUIButton& button = m_buttons[i];
    button.Create(rect, "", &m_buttonTextures[i]);
    button.m_sourceRect = RECT{0, 0, kButtonSize, kButtonSize};
    button.m_font = g_Game ? &g_Game->m_fonts[0] : nullptr;
    rect.top += kButtonStep;
    rect.bottom += kButtonStep;
  }
  if (g_Game) g_Game->m_puzzleRunning = false;
}

// Clearing m_laidOutFor makes the next Render lay the captions out again.
void CGUIInterfaceStartMenu::LoadCaptions() {
  for (int i = 0; i < kButtonCount; ++i) m_captions[i] = LoadResString(kCaptionIds[i]);
  m_laidOutFor = {};
}

// m_laidOutFor is cleared so that captions are laid out anew after the next Activate.
void CGUIInterfaceStartMenu::Deactivate() {
  for (CKVRTexture* t : {&m_earthTexture, &m_fillTexture, &m_buttonTextures[0], &m_buttonTextures[1],
                         &m_buttonTextures[2], &m_buttonTextures[3], &m_barTexture, &m_titleTexture})
    t->Release();
  for (CKVRSprite* s : {&m_earthSprite, &m_fillSprite, &m_barSprite, &m_titleSprite}) s->Release();
  m_captionFont.Release();
  m_laidOutFor = {};
}

// ---- caption layout --------------------------------------------------------------------------------
RECT CGUIInterfaceStartMenu::GlobeRect(LONG w, LONG h) {
  RECT globe;
  FitRectKeepAspect(RECT{0, 0, 1024, 1024}, RECT{0, 0, h, h}, globe);
  const LONG shift = w - globe.right;
  globe.left += shift;
  globe.right += shift;
  return globe;
}

// Returns the sphere's leftmost x within the rows top..bottom. dy is the distance from the centre
// to the nearest row, and 0 when the band holds the centre. With r 300 and dy 180 the result is cx
// - 240. A band that misses the circle gives kNoSphere.
LONG CGUIInterfaceStartMenu::SphereLeftAt(LONG w, LONG h, LONG top, LONG bottom) {
  const RECT globe = GlobeRect(w, h);
  const double scale = double(globe.right - globe.left) / kGlobePicture;
  const double cx = globe.left + kSphereX * scale, cy = globe.top + kSphereY * scale;
  const double r = kSphereRadius * scale;
  const double dy = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0.0);
  if (dy >= r) return kNoSphere;
  return static_cast<LONG>(std::floor(cx - std::sqrt(r * r - dy * dy)));
}

// Only a landscape screen tries smaller caption fonts, from the large height down to
// kSmallestCaption. It stops at the first height that clears the sphere, or when font creation
// fails.
void CGUIInterfaceStartMenu::LayOutCaptions(LONG w, LONG h) {
  const CKVRFont& large = g_Game->m_fonts[0];
  if (w >= h) {
    for (int height = large.m_height; height >= kSmallestCaption; --height)
      if (!PlaceCaptions(large, height) || CaptionsClearTheSphere(w, h)) return;
  }
  // The globe lies under them anyway.
  PlaceCaptions(large, large.m_height);
}

// The caption sits 8 pixels right of its button and is vertically centred on the button's height.
bool CGUIInterfaceStartMenu::PlaceCaptions(const CKVRFont& like, int height) {
  if (!m_captionFont.CreateLike(like, height)) return false;
  for (int i = 0; i < kButtonCount; ++i) {
    // Centred on the button as a line of the large font at top + 16 is.
    const RECT& button = m_buttons[i].m_rect;
    m_captionAt[i] = POINT{button.right + 8, button.top + (kButtonSize - height) / 2 - 3};
  }
  return true;
}

// Fails when any caption's right end comes within kCaptionGap of the sphere's left edge in that
// caption's rows.
bool CGUIInterfaceStartMenu::CaptionsClearTheSphere(LONG w, LONG h) const {
  for (int i = 0; i < kButtonCount; ++i) {
    const POINT at = m_captionAt[i];
    const LONG sphere = SphereLeftAt(w, h, at.y, at.y + m_captionFont.m_height);
    if (sphere != kNoSphere && at.x + m_captionFont.Measure(m_captions[i]).cx > sphere - kCaptionGap)
      return false;
  }
  return true;
}

void CGUIInterfaceStartMenu::DrawCaption(int i, bool hover) {
  m_captionFont.m_textColor = hover ? 0xFFFFFFFF : 0xC0FFFFFF;
  m_captionFont.m_shadowColor = hover ? 0xFF000000 : 0xC0000000;
  m_captionFont.DrawShadowText(m_captions[i], m_captionAt[i].x, m_captionAt[i].y);
}

// ---- frame ------------------------------------------------------------------------------------
void CGUIInterfaceStartMenu::OnLButtonDown(int x, int y) { m_pressAt = POINT{x, y}; }

// DispatchMouseInput may call OnLButtonDown, which fills m_pressAt. A press this frame is
// therefore seen at its own point, and otherwise the current cursor is used.
int CGUIInterfaceStartMenu::Update() {
  m_pressAt.reset();
  DispatchMouseInput();
  // The buttons see a press where it happened; hover catches up next frame.
  const POINT pointer = m_pressAt.value_or(Cursor());
  // The Exit button is moved each frame to 8 pixels above the bottom, so it follows a change of
  // height.
  CKVRGUIButton& exit = m_buttons[kButtonCount - 1];
  exit.m_rect =
      RECT{kButtonLeft, LayoutHeight() - 8 - kButtonSize, kButtonLeft + kButtonSize, LayoutHeight() - 8};
  for (CKVRGUIButton& button : m_buttons) {
    button.OnMouse(pointer, LeftDown());
    button.m_alpha =
        button.m_visible && PtInRect(button.m_rect, button.m_mousePos) ? kHoverAlpha : kRestAlpha;
  }
  // Only the first clicked button posts its command each frame.
  for (int i = 0; i < kButtonCount; ++i) {
    if (m_buttons[i].m_clicked) {
      GameHost().PostCommand(ButtonCommand(i));
      break;
    }
  }
  return 0;
}

// The globe is drawn at the right. The fill is stretched from x 0 to the globe's left, over the
// globe's rows.
void CGUIInterfaceStartMenu::Render() {
  const LONG w = LayoutWidth();
  const LONG h = LayoutHeight();
  g_Engine.SetClearColor(0xFFFFFFFF);
  const RECT globe = GlobeRect(w, h);
  m_earthSprite.Draw(globe, 1.0f, 1.0f, 1.0f, 1.0f);
  RECT fill = globe;
  fill.left = 0;
  fill.right = globe.left > 0 ? globe.left : 0;
  m_fillSprite.Draw(fill, 1.0f, 1.0f, 1.0f, 1.0f);
  for (int i = 0; i < kButtonCount; ++i)  // a picture that did not load is left out
    if (m_buttonTextures[i].m_d3dTexture) m_buttons[i].Render();
  if (g_Game) {
    // Also a repaint before the frame that moves the Exit button.
    const std::array<LONG, 3> view{w, h, m_buttons[kButtonCount - 1].m_rect.top};
    if (view != m_laidOutFor) {
      LayOutCaptions(w, h);
      m_laidOutFor = view;
    }
    for (int i = 0; i < kButtonCount; ++i) DrawCaption(i, false);
    for (int i = 0; i < kButtonCount; ++i) {
      if (!m_buttons[i].IsHover()) continue;
      DrawCaption(i, true);  // brighter, over its resting copy
      break;
    }
  }
  RenderMenuBar();
}

// The bar is stretched across the full width at its picture's height. The title is drawn at its
// natural size in the corner. Both are drawn at 0.75 alpha.
void CGUIInterfaceStartMenu::RenderMenuBar() {
  const LONG w = LayoutWidth();
  m_barSprite.Draw(RECT{0, 0, w, static_cast<LONG>(m_barTexture.m_height)}, 1.0f, 1.0f, 1.0f, 0.75f);
  m_titleSprite.Draw(
      RECT{0, 0, static_cast<LONG>(m_titleTexture.m_width), static_cast<LONG>(m_titleTexture.m_height)}, 1.0f,
      1.0f, 1.0f, 0.75f);
}
