// Sections: options and scenes - set-up - frames - input, size and close
#include "saver/app/screensaver_wnd.h"

#include <cstdlib>

#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/settings/profile.h"
#include "platform/toolkit/toolkit_language.h"
#include "saver/scenes/black_hole.h"
#include "saver/scenes/falling_wall.h"
#include "saver/scenes/puzzle_rain.h"
#include "saver/scenes/solving.h"
#include "support/string_table.h"
#include "support/support.h"

// ---- options and scenes -----------------------------------------------------------------
int ChooseSceneId(bool preview) {
  // The table fills kTable in scene order and CrtRand() % kSceneCount picks an index into it; for
  // example, with kSceneCount 4, a draw of 6 gives index 2, the third entry.
  static const int kTable[kSceneCount] = {kSceneBlackHole, kSceneFallingWall, kScenePuzzleRain,
                                          kSceneSolving};
  const int id = kTable[CrtRand() % kSceneCount];
  // The random draw happens for a preview too, so the generator advances the same way in every
  // mode, but a preview always gets puzzle rain.
  return preview ? kScenePuzzleRain : id;
}

// An unknown id gives null, and InitScene calls through the result without a check, so only ids
// from ChooseSceneId belong here.
std::unique_ptr<CScene> CreateScene(int id) {
  switch (id) {
    case kSceneBlackHole: return std::make_unique<CSceneBlackHole>();
    case kSceneFallingWall: return std::make_unique<CSceneFallingWall>();
    case kScenePuzzleRain: return std::make_unique<CScenePuzzleRain>();
    case kSceneSolving: return std::make_unique<CSceneSolving>();
    default: return nullptr;
  }
}

void LoadLanguageModule(int languageId) {
  // Every id other than French counts as English, both for the toolkit and below.
  SetToolkitLanguage(languageId == kLanguageFrench ? "french" : "english");
  // Strings already loaded are dropped first, so switching back to English leaves no French
  // strings behind.
  UnloadLanguageStrings();
  if (languageId != kLanguageFrench) return;
  std::string folder = GetInstallDir();
  while (!folder.empty() && folder.back() == kPathSeparator) folder.pop_back();
  LoadLanguageStrings(folder + "/LanguageFrench/Brindle.strings");
}

// Any profile language other than "french" maps to English.
int ProfileLanguageId() { return GetLanguage() == "french" ? kLanguageFrench : kLanguageEnglish; }

// ---- set-up ------------------------------------------------------------------------------
CScreensaverWnd::CScreensaverWnd(ISystemSaverState* systemState) : CHVNScreensaverWnd(systemState) {}

// The close runs here only if CloseScreensaver has not already run; the font is unregistered from
// the engine in either case.
CScreensaverWnd::~CScreensaverWnd() {
  if (!m_closed) CloseScreensaver();
  g_Engine.UnregisterFont(&m_fpsFont);
}

// Each of the two engine stages shuts the engine down on failure, so no half-made device is left.
// The device is made on the window's device surface, so Window() must exist before this call.
InitResult CScreensaverWnd::InitScene() {
  InitResult result = g_Engine.InitDirect3D();
  if (!result.success) {
    g_Engine.Shutdown();
    return result;
  }
  const ScreensaverOptions options = ReadScreensaverOptions();
  result = g_Engine.CreateDevice(Window()->DeviceWindow(), options.limitFpsToRefreshRate);
  if (!result.success) {
    g_Engine.Shutdown();
    return result;
  }
  g_Engine.SetCamera(&m_camera);
  // Options are read once, here, so a change saved later shows only when the scene is set up
  // again.
  m_closeOnMouseMove = options.closeMouseMove;
  m_showFps = options.showFps;
  CreateFpsFont();
  // Seeding from the wall clock before ChooseSceneId lets each run start with a different scene.
  CrtSrand(static_cast<std::uint32_t>(WallTime()));
  m_sceneId = ChooseSceneId(m_windowMode == kWindowPreview);
  m_scene = CreateScene(m_sceneId);
  m_scene->SetCamera(&m_camera);
  m_scene->Init();
  return InitResult{true, ""};
}

bool CScreensaverWnd::CreateFpsFont() { return m_fpsFont.Create(16, 10, 400, false, "Arial"); }

// ---- frames --------------------------------------------------------------------------------
void CScreensaverWnd::RenderFrame() {
  // Update runs only while a scene exists, but the frame is still drawn without one.
  if (m_scene) m_scene->Update();
  DrawFrame();
}

void CScreensaverWnd::DrawFrame() {
  // Nothing is drawn when the engine has no combo in use or no device.
  if (!g_Engine.ComboInUse() || !g_Engine.Device()) return;
  DrawSceneFrame(m_scene.get(), [this] {
    // The frame-rate text is drawn after the scene, white with a black shadow at 8,8, and never in
    // a preview.
    if (m_windowMode == kWindowPreview || !m_showFps) return;
    m_fpsFont.m_textColor = 0xFFFFFFFF;
    m_fpsFont.m_shadowColor = 0xFF000000;
    m_fpsFont.DrawShadowText(FormatString("FPS = %.0f", g_Engine.Fps()), 8, 8);
  });
}

// ---- input, size and close ---------------------------------------------------------------
bool CScreensaverWnd::PreTranslateMessage(const SaverMessage& message) {
  // This applies only full screen with the option on. The first move is only counted. A later one
  // closes the saver when m_lastMove is 3 or more on either axis: (−4, 1) closes, (2, 2) only
  // counts. A close consumes the message; every other message goes to the base class.
  if (m_windowMode == kWindowFullScreen && message.type == SaverMessage::kMouseMove && m_closeOnMouseMove) {
    if (m_mouseMoveCount == 0) {
      m_mouseMoveCount = 1;
    } else if (std::abs(m_lastMove.x) >= 3 || std::abs(m_lastMove.y) >= 3) {
      CloseScreensaver();
      return true;
    } else {
      ++m_mouseMoveCount;
    }
  }
  return CHVNScreensaverWnd::PreTranslateMessage(message);
}

// Every size change goes straight to the engine with the size type the window reported.
void CScreensaverWnd::OnSize(int sizeType) { g_Engine.Resize(sizeType); }

// m_closed makes this run once, though both the destructor and input can call it. The font and
// scene are released while the engine still runs, and the camera is forgotten after the shutdown.
void CScreensaverWnd::CloseScreensaver() {
  if (m_closed) return;
  m_closed = true;
  if (m_fpsFont.m_font) m_fpsFont.Release();
  if (m_scene) {
    m_scene->Release();
    m_scene.reset();
  }
  g_Engine.Shutdown();
  g_Engine.ForgetCamera(&m_camera);
  UnloadLanguageStrings();
  DestroyWindow();
}
