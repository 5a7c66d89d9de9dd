// Sections: settings - construction - start-up and shutdown - frame - screens
// and status - puzzle settings and creation - play time
#include "game/puzzle_game.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "game/command_ids.h"
#include "game/dialog_services.h"
#include "game/game_host.h"
#include "game/game_profile.h"
#include "game/puzzle_address_need.h"
#include "platform/address_limit.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/d3d9/d3d9_resources.h"
#include "platform/input/input.h"
#include "sound/sound_manager.h"
#include "support/support.h"

// Starts null; nothing in this file assigns it.
CPuzzleGame* g_Game = nullptr;

namespace {
// Font height, width and weight, passed to CKVRFont::Create in that order.
struct FontShape {
  int height;
  UINT width;
  UINT weight;
};
// Indexed by font slot: EndFrame draws the status band text with slot 0 and the FPS text with slot
// 1; slot 2 is the bold one (weight 700).
constexpr FontShape kFontShapes[CPuzzleGame::kFontCount] = {{25, 13, 400}, {17, 9, 400}, {14, 7, 700}};

// Swaps only these four fields. MakeBoard uses it to move a new picture into the settings and to
// move it back on failure. Either way, the texture left in the caller's local is released when
// that local goes out of scope.
void SwapTextureContents(CKVRTexture& a, CKVRTexture& b) {
  std::swap(a.m_d3dTexture, b.m_d3dTexture);
  std::swap(a.m_imageInfo, b.m_imageInfo);
  std::swap(a.m_width, b.m_width);
  std::swap(a.m_height, b.m_height);
}
}  // namespace

// "%4.0f" rounds to a whole number padded to four characters, so 59.6 gives "FPS =   60".
std::string FormatFPS(double fps) { return FormatString("FPS = %4.0f", fps); }

// ---- settings --------------------------------------------------------------------------
PuzzleSettings::PuzzleSettings() = default;

// ---- construction ------------------------------------------------------------------------
CPuzzleGame::CPuzzleGame() = default;
CPuzzleGame::~CPuzzleGame() = default;

UINT CPuzzleGame::TopBarMenuCommand(int barCommand) {
  static constexpr UINT kCommands[] = {ID_GAME_MENU,         ID_SAVE_PUZZLE,    ID_PUZZLE_INFORMATION,
                                       ID_SHOW_HIDE_PREVIEW, ID_COMMAND_HELPER, ID_HELP_COMMANDS,
                                       ID_TOGGLE_FULL_SCREEN};
  // Bar commands 1..7 index the table at barCommand - 1, so 4 gives ID_SHOW_HIDE_PREVIEW. Any
  // other value, kBarMinimize included, gives 0, which RunFrame handles on its own.
  return barCommand >= kBarGameMenu && barCommand <= kBarFullScreen ? kCommands[barCommand - 1] : 0;
}

// ---- start-up and shutdown -----------------------------------------------------------------
void CPuzzleGame::SwitchToNoScreen(ScreenType type) {
  // Unlike SetScreen, this activates nothing: afterwards there is no current screen, only the new
  // type.
  if (m_screenType == type) return;
  if (m_currentScreen) m_currentScreen->Deactivate();
  m_currentScreen = nullptr;
  m_screenType = type;
}

InitResult CPuzzleGame::Init() {
  // Moving to kScreenStarting makes the later SetScreen(kScreenStart) differ from the current
  // type, so it activates the start screen even when a previous run left kScreenStart set.
  SwitchToNoScreen(kScreenStarting);
  m_puzzleRunning = false;
  CrtSrand(static_cast<std::uint32_t>(WallTime()));
  HWND window = GameHost().DeviceWindow();
  InitResult result = g_Engine.InitDirect3D();
  if (result.success)
    result = g_Engine.CreateDevice(window, ReadProfileBool(profile::kLimitFPSToRefreshRate));
  if (result.success && !GameHost().CreateInput()) result = InitResult::Fail("DirectInput creation error.");
  if (!result.success) {
    // Shutdown releases whatever was made before the failing step.
    Shutdown();
    return result;
  }
  // Sound is optional: when it cannot be created, Init still succeeds.
  if (GameHost().CreateSound()) g_SoundManager.SetPrimaryFormat();
  CreateFonts();
  // The result is ignored, so the game also starts with no picture found.
  ChooseDefaultPicture();
  g_Engine.SetCamera(&m_camera);
  if (m_topBar) {
    m_topBar->Activate();
    m_topBarActive = true;
  }
  // The band's texture is filled with one opaque colour; EndFrame tints and fades it through the
  // sprite.
  if (m_rectTexture.CreateBlank(false)) {
    if (m_rectTexture.Lock()) {
      m_rectTexture.Fill(0xFF323246);
      m_rectTexture.Unlock();
    }
    m_rectSprite.Create(&m_rectTexture);
  }
  SetScreen(kScreenStart);
  const GameProfileSnapshot stored;
  m_showFPS = stored.GetBool(profile::kShowFPS);
  m_showCommandHelper = stored.GetBool(profile::kShowCommandHelper);
  return InitResult::Ok();
}

void CPuzzleGame::Shutdown() {
  // The screen is deactivated before its fonts, board and picture are released.
  SwitchToNoScreen(kScreenNone);
  ReleaseDeviceObjects();
  // m_topBarActive keeps a bar that Init never activated (after an early failure) from being
  // deactivated.
  if (m_topBar && m_topBarActive) m_topBar->Deactivate();
  m_topBarActive = false;
  m_rectSprite.Release();
  m_rectTexture.Release();
  g_Engine.Shutdown();
  g_Input.Release();
  g_SoundManager.Release();
}

void CPuzzleGame::CreateFonts() {
  for (int i = 0; i < kFontCount; ++i) {
    CKVRFont& font = m_fonts[i];
    const FontShape& shape = kFontShapes[i];
    font.Create(shape.height, shape.width, shape.weight, false, "Verdana");
  }
}

// Clearing m_hasPuzzle means RoomFor no longer counts the released board as room.
void CPuzzleGame::ReleaseDeviceObjects() {
  for (CKVRFont& font : m_fonts) font.Release();
  m_settings.m_board.Clear();
  m_settings.m_pictureTexture.Release();
  m_hasPuzzle = false;
}

// ---- frame -----------------------------------------------------------------------------------
void CPuzzleGame::RunFrame() {
  // The one read of the frame: the bar and the screen's dispatch below both
  // see this state (the order is in puzzle_game.h).
  g_Input.Read();
  int command = 0;
  // While the play screen moves the camera, the bar is not updated and the frame's command stays
  // 0.
  const bool movingCamera = IsPlayScreenCurrent() && m_playScreen->IsMovingCamera();
  if (m_topBar && m_topBarActive && !movingCamera) command = m_topBar->Update();
  // Kept for the frame so that the play screen can ignore a press the bar already took.
  m_barCommand = command;
  // Commands 1..7 go to the host as menu commands; minimising is done directly.
  if (const UINT id = TopBarMenuCommand(command))
    GameHost().PostCommand(id);
  else if (command == kBarMinimize)
    GameHost().MinimizeWindow();
  if (m_currentScreen) m_currentScreen->Update();
  // A frame in which the bar issued a command is not drawn.
  if (command == 0) Render();
}

void CPuzzleGame::Render() {
  // Without a device, or when BeginFrame fails, the whole frame is skipped, EndFrame included.
  if (!g_Engine.Device() || !g_Engine.BeginFrame()) return;
  // If the count grows while the screens draw, the device ran out of memory during this frame.
  const unsigned long long lacks = OutOfMemoryCount();
  if (m_currentScreen) m_currentScreen->Render();
  if (m_topBar && m_topBarActive) m_topBar->Render();
  EndFrame();
  // std::exchange sets the flag and yields its old value, so the command is posted once until
  // MakeBoard clears the flag.
  if (OutOfMemoryCount() != lacks && IsPlayScreenCurrent() && !std::exchange(m_tooLargePosted, true))
    GameHost().PostCommand(ID_PUZZLE_TOO_LARGE);
}

void CPuzzleGame::EndFrame() {
  // The FPS text sits 170 pixels from the right edge, and the band spans columns 0 to width - 1.
  const LONG width = g_Engine.LayoutSize().cx;
  if (m_showFPS) {
    CKVRFont& font = m_fonts[1];
    font.m_textColor = 0xFFFFFFFF;
    font.m_shadowColor = 0xFF000000;
    font.DrawShadowText(FormatFPS(g_Engine.Fps()), width - 170, 2);
  }
  if (m_statusTransition.m_active) {
    const double t = m_statusTransition.GetProgress();
    // Opacity falls from 1 to 0 as progress goes from 0 to 1. At t = 0.25, a = 0.75 and alpha =
    // 191 (0.75 * 255 = 191.25, truncated), giving a text colour of 0xBFFFFFFF.
    const float a = static_cast<float>(1.0 - t);
    // A grey band over rows 48..80, edged by one-pixel white lines at rows 47 and 80.
    m_rectSprite.Draw(RECT{0, 48, width - 1, 80}, 0.5f, 0.5f, 0.5f, a);
    m_rectSprite.Draw(RECT{0, 47, width - 1, 48}, 1.0f, 1.0f, 1.0f, a);
    m_rectSprite.Draw(RECT{0, 80, width - 1, 81}, 1.0f, 1.0f, 1.0f, a);
    const DWORD alpha = static_cast<DWORD>((1.0 - t) * 255.0);
    CKVRFont& font = m_fonts[0];
    font.m_textColor = (alpha << 24) | 0xFFFFFFu;
    font.m_shadowColor = alpha << 24;
    font.DrawShadowText(m_statusText, 32, 52);
    // Progress is read again here, and the band stops once it reaches 1.
    if (m_statusTransition.GetProgress() >= 1.0) m_statusTransition.Stop();
  }
  g_Engine.EndFrame();
}

// ---- screens and status ----------------------------------------------------------------------
void CPuzzleGame::SetScreen(ScreenType type) {
  if (type == m_screenType) return;
  if (type == kScreenPlay && !m_playScreen) return;  // no play screen plugged in: stay
  if (m_currentScreen) m_currentScreen->Deactivate();
  m_currentScreen = nullptr;
  if (type == kScreenStart) {
    m_startScreen.Activate();
    m_currentScreen = &m_startScreen;
    // Mode 0 is the start screen and mode 1 the play screen.
    if (m_topBar) m_topBar->SetMode(0);
  } else if (type == kScreenPlay) {
    m_playScreen->Activate();
    m_currentScreen = m_playScreen;
    if (m_topBar) m_topBar->SetMode(1);
  }
  // Other types, such as kScreenNone, are recorded with no current screen.
  m_screenType = type;
}

void CPuzzleGame::ShowStatusMessage(const std::string& text, float seconds) {
  m_statusText = text;
  // A comparison with NaN is false, so the negation treats NaN like 0.
  if (!(seconds > 0.0f)) {  // over at once; also a NaN
    m_statusTransition.Stop();
    return;
  }
  m_statusTransition.Start(seconds);
}

void CPuzzleGame::RotateSelection(int direction) {
  if (IsPlayScreenCurrent()) m_playScreen->RotateSelection(direction);
}

void CPuzzleGame::SetCommandHelperVisible(bool visible) {
  m_showCommandHelper = visible;
  if (IsPlayScreenCurrent()) m_playScreen->SetCommandHelperVisible(visible);
}

// ---- puzzle settings and creation ---------------------------------------------------------
bool CPuzzleGame::LoadPuzzleSettings() {
  m_settings.SetChoice(ReadPuzzleChoice());
  const std::string& picture = m_settings.picturePath;
  std::error_code error;
  // True only for a non-empty stored path that exists. The error_code overload reports failure as
  // false instead of throwing.
  return !picture.empty() && std::filesystem::exists(picture, error);
}

bool CPuzzleGame::ChooseDefaultPicture() {
  // Otherwise the first listed sample picture replaces the path; the rest of the stored choice
  // stays. With no samples, it answers false and keeps the stored path.
  if (LoadPuzzleSettings()) return true;
  const std::string folder = GetPuzzleSamplesDir();
  const std::vector<std::string> names = ListPictureFiles(folder);  // the dialogs' list
  if (names.empty()) return false;
  m_settings.picturePath = folder + kPathSeparator + names.front();
  return true;
}

bool CPuzzleGame::RoomFor(const PuzzleChoice& choice) const {
  const unsigned long long need =
      PuzzleAddressNeed(choice.PieceCount(), ReadProfileInt(profile::kPuzzleDefinition));
  const unsigned long long room =
      m_hasPuzzle ? PuzzleAddressNeed(m_lastChoice.PieceCount(), m_settings.m_board.m_definition) : 0;
  // The new puzzle's need is weighed against what the table's puzzle already takes. With a need of
  // 300 and room of 200, only 100 more is asked for; need - room is computed only when need
  // exceeds room.
  return need <= room || AddressSpaceLeftFor(need - room);
}

bool CPuzzleGame::RoomForDefinition(int definition) const {
  // The whole board at the new level is weighed, with no credit for the current one.
  return !m_hasPuzzle || AddressSpaceLeftFor(BoardAddressNeed(m_lastChoice.PieceCount(), definition, false));
}

void CPuzzleGame::TakeBackChoice(PuzzleSettings& settings) const {
  if (m_hasPuzzle) settings.SetChoice(m_lastChoice);
}

bool CPuzzleGame::CreatePuzzle(PuzzleSettings& settings) {
  // The new picture goes into a texture of its own first: the puzzle on the
  // table keeps its picture, board and choices until the new one stands.
  auto fail = [&] {
    // A failed build hands the settings back the choice of the puzzle on the table.
    TakeBackChoice(settings);
    return false;
  };
  CKVRTexture picture;
  if (!picture.LoadFromFile(settings.picturePath, 0)) return fail();
  // The seed is the low ten bits of the wall time, 0..1023.
  if (!MakeBoard(settings, picture, static_cast<int>(WallTime() & 0x3FF))) return fail();
  // Only a new puzzle is scattered; RestorePuzzle leaves the pieces at home.
  settings.m_board.ScatterPieces();
  m_playTimer.Start(0.0);
  return true;  // the old picture goes with `picture`
}

bool CPuzzleGame::RestorePuzzle(const PuzzleChoice& choice, int seed, CKVRTexture& picture) {
  // Kept so that a failed build can put the previous choice back into m_settings.
  const PuzzleChoice old = m_settings.Choice();
  m_settings.SetChoice(choice);
  if (MakeBoard(m_settings, picture, seed)) return true;
  m_settings.SetChoice(old);
  return false;
}

bool CPuzzleGame::MakeBoard(PuzzleSettings& settings, CKVRTexture& picture, int seed) {
  const std::string edgePath = GetTexturesDir() + kPathSeparator + "PieceEdge.png";
  CPuzzleBoard& board = settings.m_board;
  // The board's levels are kept so that a failed build can restore them.
  const std::int32_t oldDefinition = board.m_definition;
  const bool oldShiny = board.m_shinyPieces;
  const GameProfileSnapshot stored;
  // The definition level and shininess are read from the profile each time a board is made.
  board.m_definition = stored.Get(profile::kPuzzleDefinition);
  board.m_shinyPieces = stored.GetBool(profile::kShinyPieces);
  // The swap must come first, because the board is built from settings.m_pictureTexture.
  SwapTextureContents(picture, settings.m_pictureTexture);
  if (!board.CreateWithSeed(seed, &settings.m_pictureTexture, settings.columns, settings.rows,
                            settings.rotatePieces, settings.pieceShape,
                            static_cast<unsigned>(settings.irregularity), edgePath, "")) {
    SwapTextureContents(picture, settings.m_pictureTexture);
    board.m_definition = oldDefinition;
    board.m_shinyPieces = oldShiny;
    return false;
  }
  // The board's own seed is what the settings keep.
  settings.m_seed = board.m_seed;
  // A new board belongs to no saved file; Commit sets the file after a restore.
  settings.m_currentFile.clear();
  // RoomFor, RoomForDefinition and TakeBackChoice rely on m_lastChoice matching the board.
  m_lastChoice = settings.Choice();
  m_hasPuzzle = true;
  // Clearing m_dropped lets ResumePlayTime run the timer again; clearing m_tooLargePosted lets
  // Render post again for this puzzle.
  m_dropped = m_tooLargePosted = false;
  return true;
}

void CPuzzleGame::DropPuzzle() {
  m_playTimer.Pause();
  m_settings.m_board.Clear();
  m_settings.m_pictureTexture.Release();
  m_settings.m_currentFile.clear();
  m_hasPuzzle = false;
  // m_dropped keeps ResumePlayTime from restarting the timer until the next board is made.
  m_dropped = true;
  SetScreen(kScreenStart);
}

// ---- play time ------------------------------------------------------------------------------
void CPuzzleGame::PausePlayTime() {
  // A completed puzzle's time is left as it is.
  if (m_settings.m_board.m_completion < 100.0f) m_playTimer.Pause();
}

void CPuzzleGame::ResumePlayTime() {
  if (!m_dropped && m_settings.m_board.m_completion < 100.0f) m_playTimer.Resume();
}

void CPuzzleGame::PauseForMinimise() {
  // m_puzzleRunning is set false by Init; this file never sets it true.
  if (m_puzzleRunning) m_playTimer.Pause();
}

void CPuzzleGame::ResumeAfterMinimise() {
  if (m_puzzleRunning) ResumePlayTime();
}
