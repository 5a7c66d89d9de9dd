// Sections: window - application - helpers
#include "saver/app/framework.h"

#include <filesystem>

#include "platform/toolkit/shell.h"
#include "resources/strings.h"
#include "saver/app/install.h"
#include "saver/app/system_state.h"
#include "support/string_table.h"

// ---- window ------------------------------------------------------------------------------
CHVNScreensaverWnd::CHVNScreensaverWnd(ISystemSaverState* systemState) : m_systemState(systemState) {
  // A null state leaves nothing to restore; otherwise the system's active flag is saved and
  // switched off while this object lives, and the destructor puts the saved value back.
  if (!m_systemState) return;
  m_savedActive = m_systemState->GetActive();
  m_systemState->SetActive(false);
}

CHVNScreensaverWnd::~CHVNScreensaverWnd() {
  if (m_systemState) m_systemState->SetActive(m_savedActive);
}

void CHVNScreensaverWnd::CloseScreensaver() { DestroyWindow(); }

bool CHVNScreensaverWnd::PreTranslateMessage(const SaverMessage& message) {
  // Only a full-screen window reacts to input; preview, hosted and plain windows let every message
  // through untouched.
  if (m_windowMode != kWindowFullScreen) return false;
  switch (message.type) {
    case SaverMessage::kMouseMove:
      m_previousCursor = m_cursor;
      m_cursor = POINT{message.x, message.y};
      // The move is the difference between the last two positions: a cursor going from (10, 20) to
      // (13, 18) gives (3, -2).
      m_lastMove = POINT{m_cursor.x - m_previousCursor.x, m_cursor.y - m_previousCursor.y};
      return false;
    case SaverMessage::kKeyDown:
    // Any key or button ends the screen saver, and true marks the message as consumed.
    case SaverMessage::kButtonDown: CloseScreensaver(); return true;
    default: return false;
  }
}

bool CHVNScreensaverWnd::Adopt(std::unique_ptr<ISaverWindow> window, WindowMode mode) {
  if (!window) return false;
  m_window = std::move(window);
  m_windowMode = mode;
  // Both positions start at the window's cursor, so the first move is measured from where the
  // cursor was when the window was adopted.
  m_cursor = m_previousCursor = m_window->CursorPosition();
  return true;
}

bool CHVNScreensaverWnd::CreateScreensaverWindow(const std::string& title) {
  // Without a factory nothing is created; a factory that returns null makes Adopt answer false.
  return m_factory && Adopt(m_factory->CreateFullScreen(this, title), kWindowFullScreen);
}

bool CHVNScreensaverWnd::CreatePreviewWindow(unsigned long parent, WindowMode mode) {
  return m_factory && Adopt(m_factory->CreateChild(this, parent), mode);
}

bool CHVNScreensaverWnd::CreatePlainWindow(const std::string& title) {
  return m_factory && Adopt(m_factory->CreatePlain(this, title), kWindowPlain);
}

void CHVNScreensaverWnd::DestroyWindow() {
  if (!m_window) return;
  // The window is hidden before it is released.
  m_window->HideForMessage();
  m_window.reset();
  if (m_onDestroyed) {
    // The handler is moved out and cleared before it runs, so it runs at most once; a nested
    // DestroyWindow returns at the first check because m_window is already gone.
    auto handler = std::move(m_onDestroyed);
    m_onDestroyed = nullptr;
    handler();
  }
}

// ---- application --------------------------------------------------------------------------
bool CHVNScreensaverApp::InitInstance(const std::string& commandLine) {
  const ScreensaverMode mode = GetCommandLineMode(commandLine);
  bool created = false;
  const std::string title = LoadResString(IDS_APP_NAME);
  switch (mode) {
    // Install alone creates no window; m_exitAfterInit tells the caller to stop after a successful
    // start.
    case kModeInstall: m_exitAfterInit = true; return InstallScreensaver();
    case kModeInstallAndRun:
      if (!InstallScreensaver()) return false;
      created = m_mainWindow->CreateScreensaverWindow(title);
      break;
    case kModeFullScreen: created = m_mainWindow->CreateScreensaverWindow(title); break;
    case kModeConfigure:
      Configure();
      m_exitAfterInit = true;
      return true;
    case kModePreview: {
      unsigned long parent = 0;
      // Creating a preview first needs the parent handle read from the command line; without it
      // nothing is created and the start fails.
      created = ReadPreviewHandle(commandLine, &parent) && m_mainWindow->CreatePreviewWindow(parent);
      break;
    }
    default: return false;
  }
  if (!created) return false;
  const InitResult result = m_mainWindow->InitScene();
  // A scene that fails to initialise hides the window, shows the formatted message and fails the
  // start.
  if (!result.success) {
    ShowInitFailure(result.message);
    return false;
  }
  return true;
}

bool CHVNScreensaverApp::OnIdle() {
  if (!m_mainWindow || !m_mainWindow->HasWindow()) return false;
  // While a frame is being drawn (a re-entered idle call) or while the window is minimised,
  // nothing is drawn, but true keeps the loop going.
  if (m_inFrame || m_mainWindow->Window()->IsMinimised()) return true;
  if (m_modalOpen && m_modalOpen()) return true;
  // When the window says it should no longer stay up, the main window closes and false ends the
  // loop.
  if (!m_mainWindow->Window()->KeepUp()) {
    m_mainWindow->OnClose();
    return false;
  }
  m_inFrame = true;
  m_mainWindow->RenderFrame();
  m_inFrame = false;
  return true;
}

bool CHVNScreensaverApp::InstallScreensaver() {
  const std::string path = GetModuleFilePath();
  if (path.empty()) return false;
  return SetDesktopScreensaver(path);
}

void CHVNScreensaverApp::ShowInitFailure(const std::string& message) {
  // The window is hidden first so that the box can be seen above a full-screen window.
  if (m_mainWindow && m_mainWindow->Window()) m_mainWindow->Window()->HideForMessage();
  Shell().MessageBox(SubstituteFirstText(m_failureFormat, message), LoadResString(IDS_APP_NAME), MB_OK);
}

// ---- helpers ---------------------------------------------------------------------------------
namespace {
std::string g_modulePathForTest;
}

std::string GetModuleFilePath() {
  // A path set for a test takes the place of the real one.
  if (!g_modulePathForTest.empty()) return g_modulePathForTest;
  std::error_code error;
  // /proc/self/exe links to the running program; when it cannot be read, the empty result makes
  // InstallScreensaver fail.
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

void SetModuleFilePathForTest(const std::string& path) { g_modulePathForTest = path; }

std::string SubstituteFirstText(const std::string& format, const std::string& text) {
  // Only the first %s is replaced: "Error: %s" with "x" gives "Error: x", and a format without %s
  // comes back unchanged.
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + text + format.substr(at + 2);
}
