#include "game/app/game_app.h"

#include <QApplication>
#include <memory>

#include "game/app/connected_dialogs.h"
#include "game/app/main_frame.h"
#include "game/app/single_instance.h"
#include "game/app/window_placement.h"
#include "game/frame_commands.h"
#include "game/game_profile.h"
#include "game/game_text_ids.h"
#include "game/puzzle_address_need.h"
#include "game/puzzle_game.h"
#include "game/saves/save_commands.h"
#include "game/screens/play_screen.h"
#include "game/screens/top_bar.h"
#include "platform/address_limit.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/data_file.h"
#include "platform/descriptor_limit.h"
#include "platform/toolkit/shell.h"
#include "platform/toolkit/toolkit_scale.h"
#include "support/string_table.h"
#include "support/support.h"

namespace {
// The smallest layout the game needs: its smallest window, the client area
// and the menu bar above it (19 layout pixels with the usual font; room
// for a somewhat larger one).
constexpr PixelSize kSmallestGameWindow{CMainFrame::kMinClientWidth, CMainFrame::kMinClientHeight + 24};

// What the rest of the start needs, from here to the start screen with its
// dialogs (the renderer's context and shaders, the sound library's mixer,
// the textures, the toolkit's painting threads), up to the moment a new
// puzzle is weighed after the new-puzzle dialog: the peak address space
// (VmPeak) then, 386 MiB, less what was mapped here, 88-92 MiB, measured on
// the software renderer, rounded up. Short of it, the sound library or the
// renderer fails without a word (at 300 MiB the game ended in the sound
// library's context creation), or the toolkit waits for ever for a
// painting thread that cannot start (at 375 MiB, in the new-puzzle dialog).
// Again: `scripts/memory_sweep.sh -p game -s 51x38 -d 4 600` is refused
// its puzzle and prints the peak up to then (KiB); what is mapped here is
// the lowest limit that starts less the need
// (`scripts/memory_sweep.sh -p game -s 4x3 -d 4 485 490 495 500`:
// "start-box" below it).
constexpr unsigned long long kStartScreenAddressNeed = 300 * kMiB;

// The start holds the start screen and then the smallest puzzle at the
// highest level with its play screen: a game that starts can play.
unsigned long long GameStartAddressNeed() {
  return kStartScreenAddressNeed + PuzzleAddressNeed(kSmallestPuzzlePieces, kHighestDefinition);
}

// True when the address space left under a limit holds the rest of the
// start; otherwise one box says so.
bool RoomToStart() {
  const AddressSpace space = CurrentAddressSpace();
  const unsigned long long need = GameStartAddressNeed();
  if (FitsAddressSpace(space.limit, space.mapped, need)) return true;
  const unsigned long long left = space.mapped < space.limit ? space.limit - space.mapped : 0;
  Shell().MessageBox(FormatString(LoadResString(IDS_TOO_LITTLE_MEMORY_TO_START).c_str(),
                                  static_cast<int>(need / kMiB), static_cast<int>(left / kMiB)),
                     LoadResString(IDS_APP_NAME), MB_OK | MB_ICONERROR);
  return false;
}

// The open descriptors the game needs at once: 22 at the most measured
// (the new-puzzle dialog browsing for a picture folder, with the sound
// library, the renderer and 28 threads running), with room above it for
// the toolkit's threads, each of which opens a wake-up descriptor. At 14
// the toolkit's thread for the new-puzzle dialog could not make its
// wake-up pipe, and the toolkit ended the game with SIGTRAP.
constexpr unsigned long long kGameDescriptorNeed = 32;
// What the toolkit needs to show the box that says so: it showed at 9, an
// empty box waited for ever at 8, and the toolkit aborted at 4. Below it
// one line on stderr says so instead, before the toolkit starts.
constexpr unsigned long long kBoxDescriptorNeed = 12;

// True when the limit of open files holds the game; otherwise one box says so.
bool DescriptorsToStart(unsigned long long limit) {
  if (limit >= kGameDescriptorNeed) return true;
  Shell().MessageBox(FormatString(LoadResString(IDS_TOO_FEW_FILES_TO_START).c_str(),
                                  static_cast<int>(kGameDescriptorNeed), static_cast<int>(limit)),
                     LoadResString(IDS_APP_NAME), MB_OK | MB_ICONERROR);
  return false;
}

// Whether this start goes on: false when another game runs (it was raised,
// or the player was told it does not respond).
bool PassSingleInstanceGuard(SingleInstance& guard) {
  switch (guard.Start()) {
    case InstanceCheck::kAlone: return true;
    case InstanceCheck::kShownRunning: return false;  // the running game comes to the front instead
    case InstanceCheck::kNotResponding:
      Shell().MessageBox(LoadResString(IDS_GAME_NOT_RESPONDING), LoadResString(IDS_APP_NAME),
                         MB_OK | MB_ICONWARNING);
      return false;
    case InstanceCheck::kFolderRefused:
      // Ending here would let whoever made the folder keep the player out.
      Shell().MessageBox(
          FormatString(LoadResString(IDS_INSTANCE_FOLDER_REFUSED).c_str(), guard.Folder().c_str()),
          LoadResString(IDS_APP_NAME), MB_OK | MB_ICONWARNING);
      return true;
  }
  return true;
}
}  // namespace

int RunRavelleGame(int argc, char** argv) {
  KeepWithinAddressLimit();
  IgnoreFileSizeSignal();
  const unsigned long long descriptors = RaiseDescriptorLimit();
  if (descriptors < kBoxDescriptorNeed) {  // too few for the box: said on stderr instead
    DescriptorLimitHolds("RavelleGame", descriptors, kGameDescriptorNeed);
    return 1;
  }
  if (!SettleToolkitScale("RavelleGame", kSmallestGameWindow)) return 1;
  QApplication app(argc, argv);
  SetBuiltInStrings(&GameStrings());
  // Without an installation there is nothing to read: say where we looked.
  if (const std::string missing = MissingInstallationMessage(); !missing.empty()) {
    Shell().MessageBox(missing, LoadResString(IDS_APP_NAME), MB_OK | MB_ICONERROR);
    return 1;
  }
  CFrameCommands::LoadLanguage(CFrameCommands::StoredLanguage());
  if (!RoomToStart() || !DescriptorsToStart(descriptors)) return 1;
  SetDirect3DFactory([] { return Direct3DCreate9GL(); });
  SingleInstance guard;
  if (!PassSingleInstanceGuard(guard)) return 0;

  CConnectedGameDialogs dialogs;
  auto game = std::make_unique<CPuzzleGame>();
  g_Game = game.get();
  CGUIInterfacePlayPuzzle playScreen;
  CPlayPuzzleTopMenuBar topBar;
  game->SetPlayScreen(&playScreen);
  game->SetTopBar(&topBar);
  QtFileChooser fileChooser;
  CSavedGames savedGames(*game, fileChooser);
  int exitCode = 1;
  {
    CMainFrame frame(*game, dialogs, savedGames);
    dialogs.SetParent(&frame);
    fileChooser.SetParent(&frame);
    if (frame.LoadFrame()) {
      guard.SetHandlers([&frame] { return frame.OnCheckAppValidity(); },
                        [&frame] { frame.OnShowMainWindow(); });
      // The main window first, so that what the start opens comes up above it.
      ShowMaximisedOnScreen(frame, QSize(CMainFrame::kMinClientWidth, CMainFrame::kMinClientHeight));
      const InitResult started = frame.StartGame();
      if (started.success) {
        exitCode = app.exec();
        game->Shutdown();  // closing did this already, unless the loop ended another way
      } else {
        frame.hide();
        Shell().MessageBox(
            FormatString(LoadResString(IDS_ENGINE_INIT_FAILED).c_str(), started.message.c_str()),
            LoadResString(IDS_APP_NAME), MB_OK);
      }
    }
  }
  g_Game = nullptr;
  return exitCode;
}
