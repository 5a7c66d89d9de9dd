// Sections: menu table - construction and start-up - menus and accelerators -
// window events - full screen and wake-up - host
#include "game/app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QShortcut>
#include <QWindow>

#include "engine/engine.h"
#include "game/command_ids.h"
#include "game/dialog_services.h"
#include "game/game_profile.h"
#include "game/game_text_ids.h"
#include "game/system_services.h"
#include "platform/input/input.h"
#include "sound/sound_manager.h"
#include "support/string_table.h"
#include "support/support.h"

// ---- menu table ----------------------------------------------------------------------------
namespace {
// These markers are tested before an entry is taken as a command id, so no command in the table
// may use 0 or 1.
constexpr UINT kSeparator = 0;
constexpr UINT kLanguagePopup = 1;

struct Popup {
  unsigned title;
  std::vector<UINT> items;  // kSeparator: a line; kLanguagePopup: the language submenu
};

// Built on first use; popups appear left to right in this order and items top to bottom, with the
// language submenu where kLanguagePopup stands.
const std::vector<Popup>& MenuTable() {
  static const std::vector<Popup> table = {
      {IDS_MENU_GAME,
       {ID_SHOW_START_SCREEN, kSeparator, ID_CREATE_NEW_PUZZLE, ID_LOAD_PUZZLE, ID_SAVE_PUZZLE, kSeparator,
        ID_CHANGE_ENVIRONMENT, kSeparator, ID_OPTIONS, kSeparator, kLanguagePopup, kSeparator, ID_APP_EXIT}},
      {IDS_MENU_VIEW, {ID_GAME_MENU, kSeparator, ID_TOGGLE_FULL_SCREEN, ID_SHOW_FPS, ID_COMMAND_HELPER}},
      {IDS_MENU_PUZZLE, {ID_PUZZLE_INFORMATION, ID_SHOW_HIDE_PREVIEW}},
      {IDS_MENU_ONLINE,
       {ID_COMPANY_HOME_PAGE, ID_PRODUCT_HOME_PAGE, kSeparator, ID_DOWNLOAD_NEW_PUZZLES, kSeparator,
        ID_CHECK_FOR_UPDATES}},
      {IDS_MENU_HELP,
       {ID_HELP_CONTENTS, ID_HELP_COMMANDS, ID_SHOW_TUTORIALS, kSeparator, ID_SYSTEM_INFORMATION, kSeparator,
        ID_CONTACT, kSeparator, ID_APP_ABOUT}},
  };
  return table;
}

struct Accelerator {
  QKeySequence keys;
  UINT command;
};

// BuildAccelerators turns each entry into one QShortcut on the frame, and its command goes through
// RunCommand as menu items do.
const std::vector<Accelerator>& AcceleratorTable() {
  static const std::vector<Accelerator> table = {
      {QKeySequence(Qt::Key_F1), ID_HELP_CONTENTS},         {QKeySequence(Qt::Key_F2), ID_CREATE_NEW_PUZZLE},
      {QKeySequence(Qt::Key_F3), ID_LOAD_PUZZLE},           {QKeySequence(Qt::Key_F4), ID_PUZZLE_INFORMATION},
      {QKeySequence(Qt::Key_F5), ID_SHOW_HIDE_PREVIEW},     {QKeySequence(Qt::Key_F6), ID_COMMAND_HELPER},
      {QKeySequence(Qt::Key_F7), ID_CHANGE_ENVIRONMENT},    {QKeySequence(Qt::Key_F9), ID_OPTIONS},
      {QKeySequence(Qt::Key_F11), ID_TOGGLE_FULL_SCREEN},   {QKeySequence(Qt::Key_Escape), ID_GAME_MENU},
      {QKeySequence(Qt::CTRL | Qt::Key_S), ID_SAVE_PUZZLE},
  };
  return table;
}

QString Text(unsigned id) { return QString::fromStdString(LoadResString(id)); }
}  // namespace

// ---- construction and start-up -------------------------------------------------------------
CMainFrame::CMainFrame(CPuzzleGame& game, IGameDialogs& dialogs, ISavedGames& saved)
    : m_game(game),
      m_dialogs(dialogs),
      m_commands(game, *this, dialogs, saved),
      m_driver(game,
               FrameDriver::Hooks{
                   [this] { return isMinimized(); },
                   [] { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); },
                   [this](UINT id) { m_commands.Dispatch(id); }}) {}

// Clears the global host only while it still points at this frame, so a frame that never reached
// SetGameHost leaves another host in place.
CMainFrame::~CMainFrame() {
  if (&GameHost() == this) SetGameHost(nullptr);
}

bool CMainFrame::LoadFrame() {
  m_view = new CChildView(this);
  m_view->setMinimumSize(kMinClientWidth, kMinClientHeight);
  setCentralWidget(m_view);
  // Both the view and its surface window are filtered: resizes and keys are read from the view,
  // expose events from the surface window.
  m_view->installEventFilter(this);
  m_view->SurfaceWindow()->installEventFilter(this);
  m_view->setFocus();  // keys go to the view
  setWindowIcon(
      QIcon(QPixmap::fromImage(ReadPictureFile(GetInstallDir() + kPathSeparator + "RavelleGame.png"))));
  // Forces the native window into being; a null windowHandle afterwards means it could not be
  // made, and the frame fails before anything is connected or registered.
  winId();  // the native window now, so a failure shows here
  if (!windowHandle()) return false;
  // On another screen the scale factor may change while the size in logical
  // pixels stays: no resize event then.
  connect(windowHandle(), &QWindow::screenChanged, this, [this] { OnSize(); });
  m_commands.SetLanguage(CFrameCommands::StoredLanguage());
  setWindowTitle(QString::fromStdString(GetProductTitle()));
  SetGameHost(this);
  return true;
}

InitResult CMainFrame::StartGame() {
  if (IsNewVersionCheckDue()) LaunchUpdateCheck(true);
  InitResult result = m_game.Init();
  if (!result.success) return result;
  if (ReadProfileBool(profile::kShowTutorialDialog)) m_dialogs.ShowTutorials();
  // Set only after a successful Init; until then OnShowMainWindow ignores requests from another
  // start.
  m_initialised = true;
  m_driver.Start();
  m_driver.StartTimer();
  return InitResult::Ok();
}

// While the driver is inside a frame the command is posted to it rather than dispatched at once,
// so it does not run in the middle of that frame.
void CMainFrame::RunCommand(UINT id) {
  if (m_driver.InFrame())
    m_driver.Post(id);
  else
    m_commands.Dispatch(id);
}

// ---- menus and accelerators -----------------------------------------------------------------
void CMainFrame::ReloadMenus() {
  BuildMenuBar();
  BuildAccelerators();
}

void CMainFrame::BuildMenuBar() {
  // A fresh bar is made on each call, so a language change rebuilds every caption; each action
  // carries its command id in its data for UpdateMenu.
  auto* bar = new QMenuBar(this);
  auto addItem = [this](QMenu* menu, UINT id) {
    QAction* action = menu->addAction(Text(MenuTextId(id)));
    action->setData(id);
    action->setCheckable(m_commands.Router().HasCheck(id));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  };
  for (const Popup& popup : MenuTable()) {
    QMenu* menu = bar->addMenu(Text(popup.title));
    // Enabled and checked states are not kept current; they are asked of the router each time a
    // menu is about to open.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    for (UINT item : popup.items) {
      if (item == kSeparator) {
        menu->addSeparator();
      } else if (item == kLanguagePopup) {
        QMenu* language = menu->addMenu(Text(IDS_MENU_LANGUAGE));
        connect(language, &QMenu::aboutToShow, this, [this, language] { UpdateMenu(language); });
        addItem(language, ID_LANGUAGE_ENGLISH);
        addItem(language, ID_LANGUAGE_FRENCH);
      } else {
        addItem(menu, item);
      }
    }
  }
  // In full screen the rebuilt bar stays hidden, as SetFullScreen left the old one.
  bar->setVisible(!m_fullScreen);
  setMenuBar(bar);  // deletes the previous bar
}

void CMainFrame::UpdateMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    // Separators and submenu entries carry no data and are left alone.
    if (!action->data().isValid()) continue;
    const UINT id = action->data().toUInt();
    action->setEnabled(m_commands.Router().IsEnabled(id));
    if (action->isCheckable()) action->setChecked(m_commands.Router().IsChecked(id));
  }
}

void CMainFrame::BuildAccelerators() {
  // The previous shortcuts are deleted first, so rebuilding after a language change does not fire
  // each command twice.
  for (QShortcut* s : m_accelerators) delete s;
  m_accelerators.clear();
  for (const Accelerator& a : AcceleratorTable()) {
    auto* shortcut = new QShortcut(a.keys, this);
    // Holding a key fires its command once, not once per repeat.
    shortcut->setAutoRepeat(false);
    const UINT id = a.command;
    connect(shortcut, &QShortcut::activated, this, [this, id] { RunCommand(id); });
    m_accelerators.push_back(shortcut);
  }
}

// ---- window events --------------------------------------------------------------------------
void CMainFrame::closeEvent(QCloseEvent* event) {
  // The driver stops before the game shuts down, so no frame runs on a game already shut down.
  m_driver.Stop();
  m_game.Shutdown();
  event->accept();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Minimising, maximising or restoring may come without a resize event, so the state change
  // resizes the engine instead.
  if (event->type() == QEvent::WindowStateChange) OnSize();
}

void CMainFrame::OnSize() {
  // Nothing to resize before the engine has a device; a window that is minimised counts as
  // minimised even if it is also maximised.
  if (!g_Engine.Device()) return;
  g_Engine.Resize(isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == m_view->SurfaceWindow()) m_driver.Repaint();
  if (watched == m_view) {
    if (event->type() == QEvent::Resize) {
      OnSize();
    } else if (event->type() == QEvent::KeyPress) {
      // Piece keys first; the key still goes on as usual.
      const auto* key = static_cast<QKeyEvent*>(event);
      // Skipped while a frame runs; the event is never consumed here, since the base filter's
      // answer is returned.
      if (!m_driver.InFrame())
        m_commands.OnPieceKey(KeyCodeFromQtKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier)));
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- full screen and wake-up ---------------------------------------------------------------
void CMainFrame::SetFullScreen(bool on) {
  // Asking for the current mode does nothing, so a second call cannot overwrite the saved state
  // and geometry.
  if (on == m_fullScreen) return;
  if (on) {
    m_savedState = windowState();
    m_savedGeometry = geometry();
    menuBar()->hide();
    m_fullScreen = true;
    showFullScreen();
  } else {
    m_fullScreen = false;
    menuBar()->show();
    setWindowState(m_savedState & ~Qt::WindowFullScreen);
    // The saved geometry is restored only for a window that was neither maximised nor full screen;
    // for those the restored state sets the size.
    if (!(m_savedState & (Qt::WindowMaximized | Qt::WindowFullScreen))) setGeometry(m_savedGeometry);
    show();
  }
}

void CMainFrame::OnShowMainWindow() {
  // Requests that come before StartGame has succeeded are ignored.
  if (!m_initialised) return;
  if (!isVisible()) {
    show();
  } else if (isMinimized()) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  } else {
    // A window already up and not minimised is minimised and at once set active again before being
    // raised.
    showMinimized();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  }
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void CMainFrame::SetWaitCursor(bool on) {
  // Qt stacks override cursors, so each call with true needs one with false.
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// ---- host ---------------------------------------------------------------------------------------
bool CMainFrame::CreateInput() {
  if (!g_Input.Create(m_view, nullptr)) return false;
  // A right press that begins a view drag begins the relative motion as it
  // comes: a drag near the screen's edge is under way before a slow frame
  // sees the press.
  g_Input.SetRelativeMotionPress(1, [this](POINT at) { return m_game.RightPressMovesView(at); });
  return true;
}

bool CMainFrame::CreateSound() { return g_SoundManager.Create(m_view); }

POINT CMainFrame::CursorPos() {
  // The origin before the view exists, the held position while the cursor is hidden, and otherwise
  // the global pointer mapped into the view and converted to layout pixels.
  if (!m_view) return POINT{};
  POINT held{};
  if (g_Input.HeldCursor(held)) return held;  // the hidden pointer waits elsewhere
  return m_view->LayoutPixel(m_view->mapFromGlobal(QCursor::pos()));
}

int CMainFrame::ShowCursor(bool show) {
  // The cursor shows while the count is 0 or more, and only a crossing of that boundary acts: from
  // 0, hiding gives -1 and starts relative motion, hiding again gives -2, showing gives -1 with no
  // change, and showing again gives 0 and shows it.
  const bool wasShown = m_cursorCount >= 0;
  m_cursorCount += show ? 1 : -1;
  const bool shown = m_cursorCount >= 0;
  if (m_view && shown != wasShown) {
    if (shown) {
      g_Input.EndRelativeMotion();
      m_view->unsetCursor();
    } else {
      // While the cursor is away the input counts the pointer's motion
      // from the middle of the view (so no screen edge stops it) and puts
      // it back when the cursor shows again.
      m_view->setCursor(Qt::BlankCursor);
      g_Input.BeginRelativeMotion();
    }
  }
  return m_cursorCount;
}

void CMainFrame::SetCursorPos(POINT layout) {
  // Does nothing before the view exists; otherwise the point is mapped from view to global
  // coordinates as given.
  if (m_view) QCursor::setPos(m_view->mapToGlobal(QPoint(layout.x, layout.y)));
}

int CMainFrame::WheelScrollLines() { return QApplication::wheelScrollLines(); }
