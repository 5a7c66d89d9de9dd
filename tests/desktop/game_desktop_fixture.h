#pragma once
// The game's desktop tests share this: a fixture that starts the real game
// on a desktop of its own and opens a puzzle, and the profiles of the
// screen by which a test tells how far the view moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "wait.h"

namespace game_desktop {
using desktop::DesktopSession;
using desktop::Program;
using desktop::WindowInfo;

inline constexpr int kStartMs = 60000;  // a first start builds its textures with a software renderer

class GameDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DesktopSession::Available()) GTEST_SKIP() << "Xvfb or openbox is missing";
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ok()) << session->Error();
  }

  // Writes the player's profile before the game's first start.
  void WriteProfile(const std::string& text) {
    const std::string folder = session->ConfigHome() + "/Halvorn";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Ravelle.ini") << text;
  }

  // Starts the game (with `env` added to its environment) and waits for its
  // main window to be shown and its start screen drawn; `main` then holds
  // the window as it is placed.
  std::unique_ptr<Program> StartGame(WindowInfo* main = nullptr,
                                     const std::map<std::string, std::string>& env = {}) {
    auto game = session->Start("RavelleGame", {}, env);
    WindowInfo found;
    const bool up = testkit::WaitUntil(
        [&] {
          found = MainWindowOf(game->Pid());
          return (found.id && StartScreenShows(found)) || !game->Running();
        },
        kStartMs);
    if (!up || !found.id) session->Screenshot(std::string("failed-start-") + CurrentTest());
    EXPECT_TRUE(up && found.id && game->Running())
        << "main window " << found.id << " at " << found.x << "," << found.y << " " << found.width << "x"
        << found.height << ", Exit pixel " << std::hex
        << session->Pixel(ExitButton(found).first, ExitButton(found).second) << "\n";
    if (main) *main = found;
    return game;
  }

  WindowInfo MainWindowOf(pid_t pid) {
    for (const WindowInfo& w : session->WindowsOf(pid))
      if (w.name == "Ravelle") return w;
    return {};
  }

  // The start screen is drawn once its red Exit button shows in the bottom
  // left (left of the white sign in its middle).
  bool StartScreenShows(const WindowInfo& main) {
    const auto [x, y] = ExitButton(main);
    const unsigned c = session->Pixel(x - 19 * scale, y);
    const int r = static_cast<int>(c >> 16), g = static_cast<int>((c >> 8) & 0xff);
    return r > 150 && r > g + 80;
  }

  // Lets a dialog that just opened finish drawing: the screen no longer
  // changes (for a tenth of a second); false when it kept changing.
  bool KeepStill() {
    return testkit::WaitUntilStill([&] { return session->Grab(0, 0, 1280, 1024); }, 100, 5000);
  }

  // From the start screen, "Create New Puzzle" and Return: true once the
  // play screen shows (the start screen and the dialog gone).
  bool OpenNewPuzzle(const WindowInfo& main) {
    const int s = scale;
    session->MoveSmoothly(main.x + 200 * s, main.y + 300 * s, main.x + 42 * s, main.y + 114 * s);
    session->Click(1);
    const std::optional<WindowInfo> dialog = session->WaitForWindow("Create new puzzle");
    if (!dialog || !testkit::WaitUntil([&] { return session->ActiveWindow() == dialog->id; }, 10000))
      return false;
    session->Key("Return");
    return testkit::WaitUntil(
        [&] { return !StartScreenShows(main) && session->FindWindows("Create new puzzle").empty(); },
        kStartMs);
  }

  // A fresh profile choosing a table of `columns` x `rows`, the game
  // started and that puzzle opened; `main` holds the game's window, and
  // `playing` whether the play screen shows.
  std::unique_ptr<Program> StartPuzzle(int columns, int rows, WindowInfo& main, bool& playing) {
    WriteProfile("[General]\nShowTutorialDialog=0\n[MenuSel]\nLastPuzzleSizeX=" + std::to_string(columns) +
                 "\nLastPuzzleSizeY=" + std::to_string(rows) + "\n");
    auto game = StartGame(&main);
    playing = main.id != 0 && OpenNewPuzzle(main);
    return game;
  }

  static const char* CurrentTest() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

  std::pair<int, int> ExitButton(const WindowInfo& main) const {
    return {main.x + 40 * scale, main.y + main.height - 44 * scale};
  }

  std::unique_ptr<DesktopSession> session;
  int scale = 1;  // the desktop's scale factor the game runs at
};
using GameDesktop_Desktop = GameDesktop;

// The mean brightness of each row of a band of the screen: the table's
// wood grain runs across, so the view's move up or down shows as a shift
// of this profile.
inline std::vector<double> RowProfile(DesktopSession& session, int x, int y, int width, int height) {
  const std::vector<unsigned> pixels = session.Grab(x, y, width, height);
  std::vector<double> rows(static_cast<size_t>(height), 0.0);
  if (pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return rows;  // off the screen
  for (int r = 0; r < height; ++r) {
    double sum = 0;
    for (int c = 0; c < width; ++c) {
      const unsigned p = pixels[static_cast<size_t>(r * width + c)];
      sum += (p >> 16) + ((p >> 8) & 0xff) + (p & 0xff);
    }
    rows[static_cast<size_t>(r)] = sum / width;
  }
  return rows;
}

// The shift (rows) that best lays `after` over `before`.
inline int ProfileShift(const std::vector<double>& before, const std::vector<double>& after) {
  const int n = static_cast<int>(before.size()), overlap = n / 3;
  int best = 0;
  double bestDifference = 1e300;
  for (int d = -(n - overlap); d <= n - overlap; ++d) {
    double difference = 0;
    int count = 0;
    for (int r = std::max(0, -d); r < std::min(n, n - d); ++r, ++count)
      difference += std::abs(before[static_cast<size_t>(r)] - after[static_cast<size_t>(r + d)]);
    if (count >= overlap && difference / count < bestDifference)
      bestDifference = difference / count, best = d;
  }
  return best;
}
// The shift along one axis (columns when `columns`, else rows) that best
// lays the picture `after` over `before` (both `width` x `height`, row by
// row, as DesktopSession::Grab gives them), by the mean difference of
// their brightness over the overlap. Unlike the profiles, it sees the
// wood's grain and the pieces whole, so it tells a move across the grain.
inline int PictureShift(const std::vector<unsigned>& before, const std::vector<unsigned>& after, int width,
                        int height, bool columns) {
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (before.size() < size || after.size() < size) return 0;
  auto light = [](unsigned p) { return int(p >> 16) + int((p >> 8) & 0xff) + int(p & 0xff); };
  const int n = columns ? width : height, overlap = n / 3;
  int best = 0;
  double bestDifference = 1e300;
  for (int d = -(n - overlap); d <= n - overlap; ++d) {
    double difference = 0;
    long count = 0;
    for (int y = 0; y < height; y += 2) {
      for (int x = 0; x < width; x += 2) {
        const int x2 = columns ? x + d : x, y2 = columns ? y : y + d;
        if (x2 < 0 || x2 >= width || y2 < 0 || y2 >= height) continue;
        difference += std::abs(light(before[size_t(y) * size_t(width) + size_t(x)]) -
                               light(after[size_t(y2) * size_t(width) + size_t(x2)]));
        ++count;
      }
    }
    if (count > 0 && difference / double(count) < bestDifference)
      bestDifference = difference / double(count), best = d;
  }
  return best;
}
}  // namespace game_desktop
