#pragma once
// The start screen: a globe filling the right of the window, four sprite
// buttons with captions down the left (New Puzzle, Load Puzzle, Help, Exit)
// and a translucent title bar. A click posts the button's menu command; the
// frame does the rest.
//
// Layout (W x H the view in layout pixels): the globe picture an H x H
// square at the right; buttons 64 x 64 at x 8, y 62, 138, 214; Exit at
// (8, H - 72)-(72, H - 8), following the height every frame; captions at
// (button right + 8, button top + 16) in the game's large font.
// The four captions share one font, each on one line. In a view at least as
// wide as high they take the largest cell height, down to kSmallestCaption,
// at which every one keeps kCaptionGap from the globe's sphere, each line
// centred on its button as the large font's is. In a view higher than wide,
// or where no such height keeps them clear, the globe lies under them anyway:
// the large font.
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "engine/draw_resources.h"
#include "engine/gui.h"
#include "game/screens/gui_interface.h"

// The menu-like screens' base; adds nothing.
class CGUIInterfaceBaseMenu : public CGUIInterface {};

class CGUIInterfaceStartMenu : public CGUIInterfaceBaseMenu {
 public:
  static constexpr int kButtonCount = 4;
  static constexpr int kButtonSize = 64;
  static constexpr int kButtonLeft = 8;
  static constexpr int kFirstButtonTop = 62;
  static constexpr int kButtonStep = 76;
  static constexpr float kHoverAlpha = 1.0f;
  static constexpr float kRestAlpha = 0.85f;
  // The sphere in the 1024 x 1024 globe picture (picture pixels, as
  // data/start_screen.cpp draws it) and the room a caption leaves it.
  static constexpr double kGlobePicture = 1024.0;
  static constexpr double kSphereX = 560.0, kSphereY = 512.0, kSphereRadius = 420.0;
  static constexpr LONG kCaptionGap = 8;
  static constexpr LONG kNoSphere = std::numeric_limits<LONG>::max();
  // The least cell height the captions shrink to.
  static constexpr int kSmallestCaption = 12;

  // The globe picture's place in a view of w x h.
  static RECT GlobeRect(LONG w, LONG h);
  // The leftmost x of the globe's sphere over the rows top..bottom of a
  // view of w x h; kNoSphere when the rows pass above or below it.
  static LONG SphereLeftAt(LONG w, LONG h, LONG top, LONG bottom);

  // Releases the device objects it still holds.
  void Deactivate() override;
  // Loads the art (magenta transparent), the captions and lays out the
  // buttons; no puzzle runs from here on. Missing art is left out.
  void Activate() override;
  // Buttons follow the mouse; the first clicked one posts its command (at
  // most one per frame). A press counts where it happened. Always 0.
  int Update() override;
  void Render() override;
  void OnLButtonDown(int x, int y) override;

  // The captions in the current language.
  void LoadCaptions();
  // The bar and the title at alpha 0.75.
  void RenderMenuBar();

  // The command each button posts, in button order.
  static UINT ButtonCommand(int index);
  // Lays the captions out for a view of w x h (after the frame's Update
  // placed the Exit button): makes m_captionFont like the game's large font
  // at the height chosen and places each caption's line.
  void LayOutCaptions(LONG w, LONG h);
  // Top-left corner of caption i's line as last laid out.
  POINT CaptionAt(int i) const { return m_captionAt[i]; }

  CKVRTexture m_earthTexture;
  CKVRSprite m_earthSprite;
  CKVRTexture m_fillTexture;
  CKVRSprite m_fillSprite;
  CKVRTexture m_buttonTextures[kButtonCount];
  CKVRGUIButton m_buttons[kButtonCount];
  CKVRTexture m_barTexture;
  CKVRSprite m_barSprite;
  CKVRTexture m_titleTexture;
  CKVRSprite m_titleSprite;
  std::string m_captions[kButtonCount];
  // The one font of the four captions, made by LayOutCaptions.
  CKVRFont m_captionFont;
  // Where this frame's left press happened, while it is being handled.
  std::optional<POINT> m_pressAt;

 private:
  // Caption i in its resting or its hover colours.
  void DrawCaption(int i, bool hover);
  // Makes m_captionFont like `like` at a cell height and places each
  // caption's line; false when the font cannot be made.
  bool PlaceCaptions(const CKVRFont& like, int height);
  // Whether every caption line, in m_captionFont where it is placed, keeps
  // kCaptionGap from the sphere of a view of w x h.
  bool CaptionsClearTheSphere(LONG w, LONG h) const;
  // Captions laid out for the view's width, height and Exit button top in
  // m_laidOutFor; LoadCaptions and Deactivate clear it.
  POINT m_captionAt[kButtonCount]{};
  std::array<LONG, 3> m_laidOutFor{};
};
