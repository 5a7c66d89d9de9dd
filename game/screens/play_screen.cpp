// Sections: construction - lifecycle - frame - drawing - command helper and
// preview - state machine - cursor - free helpers
#include "game/screens/play_screen.h"

#include <utility>

#include "engine/engine.h"
#include "game/command_ids.h"
#include "game/game_host.h"
#include "game/game_profile.h"
#include "game/puzzle_game.h"
#include "game/screens/screen_kit.h"
#include "platform/input/input.h"
#include "puzzle/puzzle_board.h"
#include "sound/sound_manager.h"
#include "support/support.h"

namespace {
// The polled key byte counts as held when its high bit (0x80) is set; ButtonDown reads the mouse
// buttons the same way.
bool KeyDown(BYTE code) { return (g_Input.m_keys[code] & 0x80) != 0; }
bool ButtonDown(int button) { return (g_Input.m_mouseState.rgbButtons[button] & 0x80) != 0; }
// The three states in which the right button is moving the camera; the command helper's view
// entries and OnLButtonUp's choice of the next state both go by it.
bool MovingView(std::int32_t state) {
  return state == kPlayDraggingView || state == kPlayMovingView || state == kPlayBandingView;
}
}  // namespace

// ---- construction -------------------------------------------------------------------------
CGUIInterfacePlayPuzzle::CGUIInterfacePlayPuzzle() = default;
CGUIInterfacePlayPuzzle::~CGUIInterfacePlayPuzzle() = default;

// Null when there is no game object, so every caller checks the answer before using the board.
CPuzzleBoard* CGUIInterfacePlayPuzzle::Board() { return g_Game ? &g_Game->m_settings.m_board : nullptr; }

// ---- lifecycle -------------------------------------------------------------------------------
void CGUIInterfacePlayPuzzle::Activate() {
  // The camera is the one kept in the game's settings, so a saved puzzle's stored view is the one
  // shown; the near and far planes are set before UpdateView takes them up.
  m_environment.Reload();
  if (g_Game) {
    m_camera = &g_Game->m_settings.m_viewCamera;
    m_camera->m_nearPlane = 1.0f;
    m_camera->m_farPlane = 128000.0f;
    m_camera->UpdateView();
    g_Engine.SetCamera(m_camera);
  }
  g_Engine.SetClearColor(0xFF204080);
  LoadTextureArt(m_selectionFillTexture, "PieceSelectionFill.png", 0);
  LoadTextureArt(m_selectionMarkTexture, "PieceSelectionMark.png", 0);
  // Reset first so that, when the sound manager is not initialised or creation fails, the sound
  // stays empty; every Play call checks it.
  m_connectSound.reset();
  if (g_SoundManager.m_initialized)
    g_SoundManager.CreateSound(m_connectSound, GetSoundsDir() + kPathSeparator + "ConnectPieces.wav",
                               GUID_NULL);

  SetSceneLight(m_light, D3DXVECTOR3(0.25f, 0.25f, -0.25f));

  m_commandHelper.Hide();
  if (ReadProfileBool(profile::kShowCommandHelper)) {
    m_commandHelper.Show();
    UpdateCommandHelperEntries();
  }
  // The band rectangle starts collapsed to a point and switched off, so nothing is drawn until a
  // press on the empty table starts one.
  m_selectionRect.Create(&m_selectionFillTexture);
  m_selectionRect.SetCorners(0, 0, 0, 0);
  m_hand.rubberBandActive = false;
}

void CGUIInterfacePlayPuzzle::Deactivate() {
  // The camera move ends first so the cursor shows again; the board is cleared and the hand
  // forgotten so no held pointer outlives the pieces.
  EndCameraMove();
  m_congratulationDue = false;
  m_state = kPlayIdle;
  if (CPuzzleBoard* board = Board()) board->Clear();
  ForgetPieces();
  m_environment.m_plane.ReleaseBuffers();
  m_environment.m_tableTexture.Release();
  m_commandHelper.Hide();
  m_preview.Close();
  m_selectionFillTexture.Release();
  m_selectionMarkTexture.Release();
  m_connectSound.reset();
  m_selectionRect.m_quad.ReleaseBuffers();
}

void CGUIInterfacePlayPuzzle::ResetPlayView(bool flyIn) {
  EndCameraMove();
  CPuzzleBoard* board = Board();
  if (!board || !g_Game) return;
  board->UpdateCompletion();
  if (flyIn && m_camera) {
    // Integer half of the board height: with 1001 the eye starts at (0, -500, 2000), looking at
    // (0, -501, 1), almost straight down, before the fly-in animation runs.
    const float half = static_cast<float>(board->m_height / 2);
    m_camera->SetEye(0.0f, -half, 2000.0f);
    m_camera->LookAt(0.0f, -half - 1.0f, 1.0f);
    StartCameraAnimation(4.0, true);
  } else {
    // A saved puzzle keeps its stored view: an animation still running from
    // the previous puzzle would carry it away.
    m_cameraAnimation.Stop();
  }
  // Every piece's highlight draws with the mark texture that Activate loaded.
  for (CPuzzlePiece& piece : board->m_pieces) piece.m_highlight.m_texture = &m_selectionMarkTexture;
  // The preview is reopened over the new picture but keeps whether it was shown, then is kept on
  // the screen.
  const bool visible = m_preview.Visible();
  m_preview.Close();
  m_preview.Open(&g_Game->m_settings.m_pictureTexture);
  m_preview.SetVisible(visible);
  m_preview.ClampToScreen();
  ForgetPieces();
  UpdateCommandHelperEntries();
  m_congratulationDue = false;
  m_ignoreNextMove = false;
  m_state = kPlayIdle;
  // A button still held as the puzzle starts gives no press, only its release later.
  TakeButtonsAlreadyDown();
  g_Game->m_puzzleRunning = true;
}

void CGUIInterfacePlayPuzzle::ForgetPieces() {
  LetGo();
  m_hand.rubberBandActive = false;
  m_hand.selection.clear();
}

void CGUIInterfacePlayPuzzle::LoadEnvironment() { m_environment.Reload(); }

// ---- frame ----------------------------------------------------------------------------------
int CGUIInterfacePlayPuzzle::Update() {
  // The frame's input goes through the state machine first; the animation and the restack below
  // then see where it left the pieces.
  DispatchMouseInput();
  // Space starts a short animation only when none runs; either Ctrl key passes true.
  if (KeyDown(DIK_SPACE) && !m_cameraAnimation.m_active)
    StartCameraAnimation(0.75, KeyDown(DIK_LCONTROL) || KeyDown(DIK_RCONTROL));
  if (m_cameraAnimation.m_active) {
    UpdateCameraAnimation();
    if (m_cameraAnimation.GetProgress() >= 1.0) m_cameraAnimation.Stop();
  }
  // The restack runs once per frame after all of the frame's moves; SettleStackedGroups needs the
  // layers RestackSelection has just given the held pieces.
  if (m_hand.restackPending) {
    RestackSelection();
    SettleStackedGroups();
  }
  return 0;
}

// ---- drawing ----------------------------------------------------------------------------------
void CGUIInterfacePlayPuzzle::Render() {
  g_Engine.SetFillMode(D3DFILL_SOLID);
  g_Engine.SetAmbientColor(0xFFFFFFFF);
  m_environment.Render();
  if (CPuzzleBoard* board = Board()) board->Render();
  if (m_hand.rubberBandActive) m_selectionRect.Render();
  // While Tab is held the picture is drawn large, fitted by its pixel size into the layout;
  // otherwise the preview window draws as usual.
  if (KeyDown(DIK_TAB) && g_Game) {
    const D3DXIMAGE_INFO& info = g_Game->m_settings.m_pictureTexture.m_imageInfo;
    m_preview.RenderLarge(
        LargePreviewRect(LayoutWidth(), LayoutHeight(), RECT{0, 0, LONG(info.Width), LONG(info.Height)}));
  } else {
    m_preview.Render();
  }
  m_commandHelper.Render();
  // Posted commands run after the frame, so the box opens over this
  // frame once it is presented; the driver runs no frame while it is up.
  if (std::exchange(m_congratulationDue, false)) GameHost().PostCommand(ID_PUZZLE_COMPLETED);
}

// ---- command helper and preview --------------------------------------------------------------
void CGUIInterfacePlayPuzzle::UpdateCommandHelperEntries() {
  CCommandHelperWindow& h = m_commandHelper;
  // The entries follow the hand and the state, so every change of either calls this again.
  h.EnableEntry(kHelpSelect, !m_hand.holding);
  h.EnableEntry(kHelpMove, m_hand.holding);
  const bool rotate = m_hand.holding && g_Game && g_Game->m_settings.rotatePieces;
  h.EnableEntry(kHelpRotate, rotate);
  bool joined = false;
  // The disconnect entry is on only when the held piece is joined on at least one side.
  if (m_hand.holding && m_hand.heldPiece)
    for (bool side : m_hand.heldPiece->m_joined) joined = joined || side;
  h.EnableEntry(kHelpDisconnect, joined);
  h.EnableEntry(kHelpViewIdle, !MovingView(m_state));
  h.EnableEntry(kHelpViewMoving, MovingView(m_state));
}

void CGUIInterfacePlayPuzzle::SetCommandHelperVisible(bool visible) {
  m_commandHelper.Hide();
  if (!visible) return;
  m_commandHelper.Show();
  UpdateCommandHelperEntries();
}

void CGUIInterfacePlayPuzzle::TogglePreview() {
  m_preview.SetVisible(!m_preview.Visible());
  m_preview.ClampToScreen();
}

// ---- state machine -----------------------------------------------------------------------------
void CGUIInterfacePlayPuzzle::OnLButtonDown(int x, int y) {
  // A press the icon bar turned into a command this frame is its alone.
  if (g_Game && g_Game->m_barCommand != 0) return;
  // Presses in the top strip belong to the icon bar.
  if (y < kTopStripHeight) return;
  const POINT at{x, y};
  if (m_commandHelper.Visible() && PtInRect(m_commandHelper.m_panelRect, at)) {
    if (PtInRect(m_commandHelper.m_closeRect, at)) m_commandHelper.OnCloseClicked();
    return;
  }
  // The preview is tested with its own cursor, which OnPointerAt has already moved to this press.
  if (m_preview.Visible() && PtInRect(m_preview.m_rect, m_preview.Cursor())) {
    m_preview.OnLButtonDown(x, y);
    return;
  }
  // Only an idle screen starts a drag or a band; PickAt answers which, or idle when the ray misses
  // the table.
  if (m_state != kPlayIdle) return;
  m_state = PickAt(x, y);
  if (m_state != kPlayIdle) UpdateCommandHelperEntries();
}

void CGUIInterfacePlayPuzzle::OnLButtonUp(int, int) {
  m_preview.OnLButtonUp();
  // The state is read before the drop or band finish, which decide what the release ends.
  const std::int32_t state = m_state;
  if (state == kPlayDragging || state == kPlayDraggingView)
    DropSelection();
  else if (state == kPlayBanding || state == kPlayBandingView)
    FinishRubberBand();
  // Only a camera move that is under way goes on without the left button.
  m_state = MovingView(state) && (RightDown() || ButtonDown(1)) ? kPlayMovingView : kPlayIdle;
  UpdateCommandHelperEntries();
}

void CGUIInterfacePlayPuzzle::OnRButtonDown(int x, int y) {
  if (y < kTopStripHeight) return;
  // The press point is where the cursor is put back when the move ends, and while pieces are held
  // the selection keeps being dragged to the table point under it.
  m_rightPressPoint = POINT{x, y};
  if (m_state == kPlayDragging) {
    m_state = kPlayDraggingView;
    HideCursor();
  } else if (m_state == kPlayBanding) {
    m_state = kPlayBandingView;
  } else {
    m_state = kPlayMovingView;
    HideCursor();
  }
  UpdateCommandHelperEntries();
}

bool CGUIInterfacePlayPuzzle::RightPressMovesView(int, int y) const {
  // As OnRButtonDown: below the top strip, and not while a band is drawn.
  return y >= kTopStripHeight && m_state != kPlayBanding && m_state != kPlayBandingView;
}

void CGUIInterfacePlayPuzzle::OnRButtonUp(int, int) {
  // From a drag with the view, the drag goes on if the left button is still held (including a
  // release that is still to come in this dispatch); otherwise the pieces are let go where they
  // lie, without the join test.
  switch (m_state) {
    case kPlayBanding: break;
    case kPlayDraggingView:
      PutCursorBack();
      // The jump PutCursorBack makes would otherwise read as a drag on the next move.
      m_ignoreNextMove = true;
      if (LeftStillHeld()) {
        m_state = kPlayDragging;
      } else {
        m_state = kPlayIdle;
        LetGo();
      }
      ShowCursor();
      break;
    case kPlayMovingView:
      PutCursorBack();
      m_state = kPlayIdle;
      ShowCursor();
      break;
    case kPlayBandingView: m_state = kPlayBanding; break;
    default: m_state = kPlayIdle; break;
  }
  UpdateCommandHelperEntries();
}

// Held pieces are let go in place, a band keeps going, and ShowCursor does nothing when the cursor
// was never hidden.
void CGUIInterfacePlayPuzzle::EndCameraMove() {
  switch (m_state) {
    case kPlayDraggingView:
      PutCursorBack();
      LetGo();
      m_state = kPlayIdle;
      break;
    case kPlayMovingView:
      PutCursorBack();
      m_state = kPlayIdle;
      break;
    case kPlayBandingView: m_state = kPlayBanding; break;
    default: break;
  }
  ShowCursor();
}

// The rubber-band selection survives; only ForgetPieces clears it too.
void CGUIInterfacePlayPuzzle::LetGo() {
  m_hand.holding = false;
  m_hand.heldPiece = nullptr;
  m_hand.held.clear();
  m_hand.others.clear();
  m_hand.touching.clear();
  m_hand.restackPending = false;
}

void CGUIInterfacePlayPuzzle::OnMouseWheel(int delta) {
  // While holding, a wheel step towards the player (delta zero or below) turns clockwise, one away
  // turns back; otherwise the view zooms.
  if (m_hand.holding)
    RotateSelection(delta <= 0 ? +1 : -1);
  else
    ZoomCamera(static_cast<float>(WheelZoomStep(delta, GameHost().WheelScrollLines())));
}

void CGUIInterfacePlayPuzzle::OnPointerAt(int x, int y) {
  m_commandHelper.OnPointerAt(x, y);
  m_preview.OnPointerAt(x, y);
}

void CGUIInterfacePlayPuzzle::OnMouseMove(int x, int y, int dx, int dy) {
  // The panels' cursors are already at (x, y): OnPointerAt came first.
  m_preview.OnMouseMove(x, y);
  switch (m_state) {
    case kPlayDragging:
      if (!m_ignoreNextMove) DragSelection(x, y);
      break;
    case kPlayDraggingView:
      UpdateCameraDrag(dx, dy);
      // The camera moved, so the held pieces follow the table point now under the fixed press
      // point.
      DragSelection(m_rightPressPoint.x, m_rightPressPoint.y);
      break;
    case kPlayMovingView: UpdateCameraDrag(dx, dy); break;
    case kPlayBandingView:
      UpdateCameraDrag(dx, dy);
      UpdateRubberBand(x, y);
      break;
    case kPlayBanding: UpdateRubberBand(x, y); break;
    default: break;
  }
  // The ignore flag covers exactly one move call.
  m_ignoreNextMove = false;
}

// ---- cursor --------------------------------------------------------------------------------------
void CGUIInterfacePlayPuzzle::HideCursor() {
  // The host's show count is stepped down until its answer goes below zero, with at most 64 calls
  // so the loop always ends.
  for (int i = 0; i < 64 && GameHost().ShowCursor(false) >= 0; ++i) {
  }
  m_cursorHidden = true;
}

void CGUIInterfacePlayPuzzle::ShowCursor() {
  if (!m_cursorHidden) return;
  // Stepped up until the answer is zero or more, again at most 64 calls.
  for (int i = 0; i < 64 && GameHost().ShowCursor(true) < 0; ++i) {
  }
  m_cursorHidden = false;
}

void CGUIInterfacePlayPuzzle::PutCursorBack() { GameHost().SetCursorPos(m_rightPressPoint); }

// ---- free helpers ---------------------------------------------------------------------------------
int WheelZoomStep(int delta, int scrollLines) {
  // 0 would divide by zero and -1 (page scrolling) would zoom the other way.
  const int lines = scrollLines > 0 ? scrollLines : 3;
  // Delta 120 with 3 lines gives 120 / -5 = -24, then -8; integer division drops small deltas, so
  // 7 gives 0.
  return (delta / -5) / lines;
}

RECT LargePreviewRect(LONG width, LONG height, const RECT& picture) {
  // The area left for the picture: 32 pixels in from the sides and bottom, 44 from the top.
  const RECT r{32, 44, width - 32, height - 32};
  RECT p;
  FitRectKeepAspect(picture, r, p);
  // The fitted rectangle is shifted by half the spare width and height: a spare width of 268 moves
  // it 134 pixels right.
  const LONG dx = ((r.right - r.left) - (p.right - p.left)) / 2;
  const LONG dy = ((r.bottom - r.top) - (p.bottom - p.top)) / 2;
  return RECT{p.left + dx, p.top + dy, p.right + dx, p.bottom + dy};
}
