// Sections: registration - language - keys - handlers
#include "game/frame_commands.h"

#include "game/command_ids.h"
#include "game/dialog_services.h"
#include "game/game_profile.h"
#include "game/game_text_ids.h"
#include "game/system_services.h"
#include "platform/crt_random.h"
#include "platform/d3d9/d3d9_resources.h"
#include "platform/input/input.h"
#include "platform/toolkit/shell.h"
#include "platform/toolkit/toolkit_language.h"
#include "support/string_table.h"
#include "support/support.h"

// Fills the information format with the columns, the rows, their product as the piece count and
// the completion; for 10, 8 and 42.5 the format in the id table gives "Dimension: 10 X 8 (80
// pieces)" and then "42.5% completed".
std::string PuzzleInformationText(int columns, int rows, double completion) {
  return FormatString(LoadResString(IDS_PUZZLE_INFORMATION_TEXT).c_str(), columns, rows, columns * rows,
                      completion);
}

// ---- registration ------------------------------------------------------------------------
CFrameCommands::CFrameCommands(CPuzzleGame& game, IFrameWindow& window, IGameDialogs& dialogs,
                               ISavedGames& saved)
    : m_showHelp(ShowHelp), m_game(game), m_window(window), m_dialogs(dialogs), m_saved(saved) {
  Register();
}

// Each Add takes the command id and its action, then optionally an enable rule and a check rule;
// an empty {} in the enable place passes no enable rule but still lets a check rule follow.
void CFrameCommands::Register() {
  CommandRouter& r = m_router;
  // Shared enable rule: the commands given it are available only while a puzzle is running.
  const auto running = [this] { return m_game.m_puzzleRunning; };
  // Factory for the web-link actions: each call captures one string id, and the address text is
  // looked up each time the command runs, not at registration.
  const auto open = [](unsigned id) { return [id] { OpenWebAddress(LoadResString(id)); }; };
  r.Add(
      ID_SHOW_START_SCREEN, [this] { OnShowStartScreen(); }, running);
  r.Add(ID_CREATE_NEW_PUZZLE, [this] { OnCreateNewPuzzle(); });
  r.Add(ID_LOAD_PUZZLE, [this] { m_saved.Load(); });
  r.Add(
      ID_SAVE_PUZZLE, [this] { m_saved.Save(); }, running);
  r.Add(
      ID_CHANGE_ENVIRONMENT, [this] { OnChangeEnvironment(); }, running);
  r.Add(ID_OPTIONS, [this] { OnOptions(); });
  r.Add(
      ID_PUZZLE_TOO_LARGE, [this] { OnPuzzleTooLarge(); }, running);
  r.Add(
      ID_PUZZLE_COMPLETED, [] { OnPuzzleCompleted(); }, running);
  // The two language items have no enable rule and are checked by comparing m_language, which
  // ShowLanguage sets.
  r.Add(
      ID_LANGUAGE_ENGLISH, [this] { SwitchLanguage(kEnglish); }, {},
      [this] { return m_language == kEnglish; });
  r.Add(
      ID_LANGUAGE_FRENCH, [this] { SwitchLanguage(kFrench); }, {}, [this] { return m_language == kFrench; });
  r.Add(ID_APP_EXIT, [this] { m_window.CloseWindow(); });
  r.Add(
      ID_GAME_MENU, [this] { OnGameMenu(); }, running);
  r.Add(ID_TOGGLE_FULL_SCREEN, [this] { m_window.SetFullScreen(!m_window.IsFullScreen()); });
  r.Add(
      ID_SHOW_FPS, [this] { OnShowFPS(); }, {}, [this] { return m_game.m_showFPS; });
  // The command helper is enabled only on the play screen and is checked by the game's
  // m_showCommandHelper flag.
  r.Add(
      ID_COMMAND_HELPER, [this] { OnCommandHelper(); }, [this] { return m_game.IsPlayScreenCurrent(); },
      [this] { return m_game.m_showCommandHelper; });
  r.Add(
      ID_PUZZLE_INFORMATION, [this] { OnPuzzleInformation(); }, running);
  r.Add(
      ID_SHOW_HIDE_PREVIEW, [this] { OnShowHidePreview(); }, running);
  r.Add(ID_COMPANY_HOME_PAGE, open(IDS_URL_COMPANY_HOME));
  r.Add(ID_PRODUCT_HOME_PAGE, open(IDS_URL_PRODUCT_HOME));
  r.Add(ID_DOWNLOAD_NEW_PUZZLES, open(IDS_URL_MORE_PUZZLES));
  r.Add(ID_CHECK_FOR_UPDATES, [] { CheckForUpdates(); });
  // Topic 0 opens the help contents, while the commands page passes its own command id as the
  // topic.
  r.Add(ID_HELP_CONTENTS, [this] { m_showHelp(0); });
  r.Add(ID_HELP_COMMANDS, [this] { m_showHelp(ID_HELP_COMMANDS); });
  r.Add(ID_SHOW_TUTORIALS, [this] { m_dialogs.ShowTutorials(); });
  r.Add(ID_SYSTEM_INFORMATION, [] { ShowSystemReport(); });
  r.Add(ID_CONTACT, open(IDS_URL_CONTACT));
  r.Add(ID_APP_ABOUT, [this] { OnAbout(); });
}

// Ends any camera move on the play screen first, then stops the play time for the length of step,
// which runs synchronously, and restarts it once step returns.
void CFrameCommands::Paused(const std::function<void()>& step) {
  if (m_game.IsPlayScreenCurrent()) m_game.PlayScreen()->EndCameraMove();
  m_game.PausePlayTime();
  step();
  m_game.ResumePlayTime();
}

// ---- language --------------------------------------------------------------------------------
int CFrameCommands::StoredLanguage() { return GetLanguage() == "french" ? kFrench : kEnglish; }

void CFrameCommands::LoadLanguage(int language) {
  // Both languages set the toolkit language and unload the previous string file, but only French
  // then loads a strings file from the install folder's LanguageFrench subfolder; an empty install
  // folder leaves the English texts in place.
  SetToolkitLanguage(language == kFrench ? "french" : "english");
  UnloadLanguageStrings();
  if (language == kFrench) {
    const std::string folder = GetInstallDir();
    if (!folder.empty())
      LoadLanguageStrings(folder + kPathSeparator + "LanguageFrench" + kPathSeparator +
                          "RavelleGame.strings");
  }
}

void CFrameCommands::SetLanguage(int language) {
  ShowLanguage(language);
  // Only the two known languages are stored, and quietly, since this is the start-up call; any
  // other value is still shown, and LoadLanguage treats it as English.
  if (language == kEnglish || language == kFrench)
    GameProfileChange().Set(profile::kLanguage, LanguageName(language)).SaveQuietly();
}

void CFrameCommands::SwitchLanguage(int language) {
  ShowLanguage(language);
  // Unlike SetLanguage, this stores the language whatever its value and reports a failed save in a
  // box.
  GameProfileChange().Set(profile::kLanguage, LanguageName(language)).SaveOrSay();
}

// Anything but kFrench names english, matching what LoadLanguage does.
const char* CFrameCommands::LanguageName(int language) { return language == kFrench ? "french" : "english"; }

void CFrameCommands::ShowLanguage(int language) {
  // m_language is set first, so the language items' check rules already see the new value when
  // ReloadMenus rebuilds the menus.
  m_language = language;
  LoadLanguage(language);
  m_window.ReloadMenus();
  // The start screen's captions are reloaded only when that screen is current, and the top bar's
  // tooltips only when a top bar exists.
  if (m_game.m_screenType == kScreenStart) m_game.m_startScreen.LoadCaptions();
  if (m_game.TopBar()) m_game.TopBar()->LoadTooltips();
  // The command helper is hidden and shown again so that it is rebuilt with the new texts; a
  // hidden helper stays hidden.
  if (m_game.m_showCommandHelper) {
    m_game.SetCommandHelperVisible(false);
    m_game.SetCommandHelperVisible(true);
  }
}

// ---- keys ----------------------------------------------------------------------------------------
void CFrameCommands::OnPieceKey(BYTE keyCode) {
  // play is null away from the play screen, so there Backspace and the rotate-left keys do
  // nothing.
  IPlayScreen* play = m_game.IsPlayScreenCurrent() ? m_game.PlayScreen() : nullptr;
  switch (keyCode) {
    case DIK_BACK:
      if (play) play->DisconnectSelectedPiece();
      break;
    case DIK_LEFT:
    case DIK_UP:
    case DIK_Z:
      if (play) play->RotateSelection(-1);
      break;
    case DIK_RIGHT:
    case DIK_DOWN:
    case DIK_X: m_game.RotateSelection(+1); break;
    default: break;
  }
}

// ---- handlers --------------------------------------------------------------------------------
void CFrameCommands::OnShowStartScreen() {
  // The current file is cleared before the screen changes, so the puzzle being left is no longer
  // named as the current file.
  m_game.m_settings.m_currentFile.clear();
  m_game.SetScreen(kScreenStart);
}

void CFrameCommands::OnCreateNewPuzzle() {
  Paused([this] {
    PuzzleSettings& settings = m_game.m_settings;
    const std::string file = settings.m_currentFile;  // the dialog's OK forgets it
    if (!m_dialogs.RunNewPuzzle(settings)) return;
    // Room is weighed before anything is built: a refused choice is taken back and the file name
    // restored, so the table stays as it was and only the box appears.
    if (!m_game.RoomFor(settings.Choice())) {
      m_game.TakeBackChoice(settings);
      settings.m_currentFile = file;
      SayPuzzleTooLarge();
      return;
    }
    m_window.SetWaitCursor(true);
    // The out-of-memory count is sampled before building to sort out a failed CreatePuzzle: a
    // changed count means memory ran out, so the puzzle is dropped with the too-large box, while
    // an unchanged count restores the file name and shows the general error box.
    const unsigned long long lacks = OutOfMemoryCount();
    if (m_game.CreatePuzzle(settings)) {
      m_game.SetScreen(kScreenPlay);
      // ResetPlayView runs only if SetScreen really made the play screen current.
      if (m_game.IsPlayScreenCurrent()) m_game.PlayScreen()->ResetPlayView(true);
      m_game.ShowStatusMessage(LoadResString(IDS_HELP_HINT), 25.0f);
    } else if (OutOfMemoryCount() != lacks) {
      OnPuzzleTooLarge();
    } else {
      settings.m_currentFile = file;
      Shell().MessageBox(LoadResString(IDS_PUZZLE_NOT_CREATED), LoadResString(IDS_ERROR_CAPTION),
                         MB_ICONERROR);
    }
    // Every path that set the wait cursor passes here, so the cursor is reset after each outcome.
    m_window.SetWaitCursor(false);
  });
}

void CFrameCommands::OnPuzzleTooLarge() {
  // The puzzle is dropped before the box, so the start screen is already showing when the box
  // appears.
  m_game.DropPuzzle();
  SayPuzzleTooLarge();
}

void CFrameCommands::SayPuzzleTooLarge() {
  Shell().MessageBox(LoadResString(IDS_PUZZLE_TOO_LARGE), LoadResString(IDS_ERROR_CAPTION), MB_ICONERROR);
}

void CFrameCommands::OnPuzzleCompleted() {
  Shell().MessageBox(LoadResString(IDS_CONGRATULATION), LoadResString(IDS_APP_NAME), MB_ICONINFORMATION);
}

void CFrameCommands::OnChangeEnvironment() {
  Paused([this] {
    if (!m_dialogs.RunChangeEnvironment()) return;
    m_window.SetWaitCursor(true);
    if (m_game.IsPlayScreenCurrent()) m_game.PlayScreen()->LoadEnvironment();
    m_window.SetWaitCursor(false);
  });
}

void CFrameCommands::OnOptions() {
  // The two option values are read before the dialog so that, after OK, only the ones that changed
  // are acted on; the lambda captures by reference, which holds because Paused runs it before
  // OnOptions returns.
  const GameProfileSnapshot before;
  const int oldDefinition = before.Get(profile::kPuzzleDefinition);
  const bool oldShiny = before.GetBool(profile::kShinyPieces);
  Paused([&] {
    if (!m_dialogs.RunOptions()) return;
    m_window.SetWaitCursor(true);
    const GameProfileSnapshot after;
    const int definition = after.Get(profile::kPuzzleDefinition);
    if (definition != oldDefinition) ChangeDefinition(definition);
    const bool shiny = after.GetBool(profile::kShinyPieces);
    // A change of shininess only updates the board's flag, while a change of definition rebuilds
    // the board through ChangeDefinition.
    if (shiny != oldShiny) m_game.m_settings.m_board.m_shinyPieces = shiny;
    m_window.SetWaitCursor(false);
  });
}

void CFrameCommands::ChangeDefinition(int definition) {
  CPuzzleBoard& board = m_game.m_settings.m_board;
  // When the new level does not fit, the board keeps its old level and the profile is written back
  // to that level, undoing what the options dialog stored, before the box appears.
  if (!m_game.RoomForDefinition(definition)) {
    GameProfileChange().Set(profile::kPuzzleDefinition, board.m_definition).SaveOrSay();
    SayPuzzleTooLarge();
    return;
  }
  board.m_definition = definition;
  // The C runtime generator is reseeded with the puzzle's seed before Rebuild, so any random
  // numbers Rebuild draws start from that seed.
  CrtSrand(static_cast<std::uint32_t>(m_game.m_settings.m_seed));
  const unsigned long long lacks = OutOfMemoryCount();
  // As in OnCreateNewPuzzle, only a failure that raised the out-of-memory count drops the puzzle
  // and shows the box.
  if (!board.Rebuild() && OutOfMemoryCount() != lacks) OnPuzzleTooLarge();
}

void CFrameCommands::OnGameMenu() {
  Paused([this] { m_dialogs.RunGameMenu(); });
}

void CFrameCommands::OnAbout() {
  Paused([this] { m_dialogs.RunAbout(); });
}

void CFrameCommands::OnShowFPS() {
  // The flag is flipped first and then stored as 1 or 0, with a box if the save fails.
  m_game.m_showFPS = !m_game.m_showFPS;
  GameProfileChange().Set(profile::kShowFPS, m_game.m_showFPS).SaveOrSay();
}

void CFrameCommands::OnCommandHelper() {
  // The stored value is read back from m_showCommandHelper after SetCommandHelperVisible, so the
  // profile records the state the game actually ended in.
  m_game.SetCommandHelperVisible(!m_game.m_showCommandHelper);
  GameProfileChange().Set(profile::kShowCommandHelper, m_game.m_showCommandHelper).SaveOrSay();
}

void CFrameCommands::OnPuzzleInformation() {
  Paused([this] {
    const PuzzleSettings& s = m_game.m_settings;
    // The columns, rows and completion all come from the current settings and their board.
    Shell().MessageBox(PuzzleInformationText(s.columns, s.rows, s.m_board.m_completion),
                       LoadResString(IDS_PUZZLE_INFORMATION_CAPTION), MB_ICONINFORMATION);
  });
}

void CFrameCommands::OnShowHidePreview() {
  if (m_game.IsPlayScreenCurrent()) m_game.PlayScreen()->TogglePreview();
}
