// The saved-game record without a game: its JSON round trip, bit for bit,
// and the reader's refusals, each of which leaves the target record alone.
#include "game/saves/saved_game_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "testkit.h"

namespace {

// A 4 x 3 board with rotation: pieces 1 and 2 joined (both turned once),
// values that need every digit to read back.
SavedGame SampleGame() {
  // Every field gets a value the reader accepts, since the round-trip test reads it back as kOk,
  // so each refusal case below starts from a good game and breaks one thing.
  SavedGame g;
  // Spaces and accented letters put text beyond ASCII into the path on every round trip.
  g.picturePath = "/home/player/Pictures/été à Lyon.jpg";
  g.sampleName = "";
  g.pictureWidth = 1024;
  g.pictureHeight = 768;
  // 1023 is the largest seed kept: the case "seed 1024" is refused. The "seed as text" case also
  // needs the writer to print exactly "\"seed\": 1023".
  g.seed = 1023;
  // 4 columns by 3 rows makes the 12 pieces the loop below adds; the case "one piece missing"
  // shows the count must match.
  g.columns = 4;
  g.rows = 3;
  g.shape = 51;
  g.irregularity = 75;
  g.rotatePieces = true;
  // 4321 / 7 = 617.2857142857… has no short decimal form, so the exact double comparison in the
  // round-trip test passes only if the writer prints enough digits.
  g.playTime = 4321.0 / 7.0;
  g.hasCamera = true;
  g.camera = SavedCamera{{0.1f, -187.33333f, 300.0f},
                         {0.0f, 0.70710677f, -0.70710677f},
                         {0, 0.70710677f, 0.70710677f},
                         {1, 0, 0}};
  // Ids run 1 to 12 without gaps; the cases "duplicate id" and "id 0" break this.
  for (int i = 0; i < 12; ++i) {
    SavedPiece p;
    p.id = i + 1;
    // x starts at -2499.9 and nears the table's edge (2500.5 is refused as "position"); y is 1/7,
    // 1/8 … 1/18, which are mostly repeating binary fractions. For i = 1: x = 0.33333334f -
    // 2499.9f ≈ -2499.5667 and y = 0.125.
    p.position = SavedVector{float(i) / 3.0f - 2499.9f, 1.0f / float(i + 7), 1.5f * float(i % 8)};
    // Layers run 0 to 7, inside the range the reader keeps ("layer 9" is refused).
    p.layer = i % 8;
    // Turns run 0 to 3 ("turns 4" is refused), which is allowed only because rotatePieces is true.
    p.turns = i % 4;
    g.pieces.push_back(p);
  }
  // Joined pieces must share a turn count: the case "a joined group with two turns" gives piece 2
  // two turns and is refused as "turns".
  g.pieces[0].turns = g.pieces[1].turns = 1;
  // Side 1 of the first piece and side 3 of the second record one join from both ends. Clearing
  // either one alone is refused as "joined", and side 0 of the first piece lies on the board's
  // border.
  g.pieces[0].joined[1] = g.pieces[1].joined[3] = true;
  return g;
}

// Compares the stored bits, so 0.0 and -0.0 differ here although == treats them as equal.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Changes only the first match. A missing match fails the test, but ASSERT_NE returns only from
// this helper, so the calling test goes on.
void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

}  // namespace

TEST(SavedGame, RoundTripKeepsEveryValueBitForBit) {
  const SavedGame written = SampleGame();
  SavedGame read;
  // ReadSavedGame fills its second argument and reports the outcome in status and reason.
  const SavedGameReadResult result = ReadSavedGame(WriteSavedGame(written), read);
  ASSERT_EQ(result.status, SavedGameStatus::kOk) << result.reason;
  EXPECT_EQ(read, written);
  // Only x and y are checked bit for bit. z is always a multiple of 1.5 below 12, which is exact
  // in any notation.
  for (size_t i = 0; i < read.pieces.size(); ++i) {
    EXPECT_TRUE(SameBits(read.pieces[i].position.x, written.pieces[i].position.x));
    EXPECT_TRUE(SameBits(read.pieces[i].position.y, written.pieces[i].position.y));
  }
  EXPECT_EQ(read.playTime, written.playTime);  // a double, exactly
}

// The picture's path and the sample's name come back whole, whatever
// characters they hold.
TEST(SavedGame, TextsOfEveryKindComeBackWhole) {
  for (const char* text : testkit::kTextsOfEveryKind) {
    SavedGame g = SampleGame();
    // Each text is used as both a folder name and a file name, so it appears twice in one path.
    g.picturePath = std::string("/home/player/") + text + "/" + text + ".jpg";
    g.sampleName = text;
    SavedGame read;
    ASSERT_EQ(ReadSavedGame(WriteSavedGame(g), read).status, SavedGameStatus::kOk) << text;
    EXPECT_EQ(read.picturePath, g.picturePath);
    EXPECT_EQ(read.sampleName, g.sampleName);
  }
}

TEST(SavedGame, PiecesComeBackInIdOrderAndALargeBoardStaysSmall) {
  SavedGame g = SampleGame();
  // Pieces 4 and 8 trade places before writing. Reading still gives ids 1 to 12 in order.
  std::swap(g.pieces[3], g.pieces[7]);
  SavedGame read;
  ASSERT_EQ(ReadSavedGame(WriteSavedGame(g), read).status, SavedGameStatus::kOk);
  for (size_t i = 0; i < read.pieces.size(); ++i) EXPECT_EQ(read.pieces[i].id, int(i) + 1);

  // 2,000 pieces far out on the table stay well under the size limit.
  g.columns = 50;
  g.rows = 40;
  g.rotatePieces = false;
  // 50 × 40 = 2000 pieces, to match the new board.
  g.pieces.assign(2000, SavedPiece{});
  for (int i = 0; i < 2000; ++i) {
    g.pieces[size_t(i)].id = i + 1;
    // x runs from -2345.6789 up by steps of 1/7 to about -2060.1 (i = 1999), and y is 2111.1111.
    // Neither has a short form, so each piece's text is close to its longest.
    g.pieces[size_t(i)].position = SavedVector{-2345.6789f + float(i) / 7.0f, 2111.1111f, 10.5f};
  }
  const std::string text = WriteSavedGame(g);
  EXPECT_LT(text.size(), size_t(kMaxSavedGameBytes) / 4);
  EXPECT_EQ(ReadSavedGame(text, read).status, SavedGameStatus::kOk);
}

TEST(SavedGame, AnUnusableCameraIsDroppedNotRefused) {
  const struct {
    const char* label;
    const char* eyeX;  // replaces the text of the eye's x
    SavedVector direction;
  } cases[] = {
      {"too large for a float", "1e39", {0, 0, -1}},
      {"null (how an infinity is written)", "null", {0, 0, -1}},
      {"no direction", "12345.5", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SavedGame g = SampleGame();
    // 12345.5 is exact in a float, so the written text holds "12345.5" for ReplaceOnce to find and
    // change.
    g.camera.eye.x = 12345.5f;
    g.camera.direction = c.direction;
    std::string text = WriteSavedGame(g);
    ReplaceOnce(text, "12345.5", c.eyeX);
    SavedGame read;
    // A bad camera still reads as kOk: only hasCamera drops, and the pieces read back unchanged.
    ASSERT_EQ(ReadSavedGame(text, read).status, SavedGameStatus::kOk);
    EXPECT_FALSE(read.hasCamera);
    EXPECT_EQ(read.pieces, g.pieces);
  }
}

TEST(SavedGame, CorruptInputsAreRefusedAndLeaveTheRecordAlone) {
  using Edit = std::function<void(SavedGame&)>;
  using TextEdit = std::function<void(std::string&)>;
  const auto damaged = SavedGameStatus::kDamaged;
  // edit changes the record before it is written, so the writer itself emits a value the reader
  // refuses. text changes the written JSON afterwards. An empty function skips that step.
  const struct {
    const char* label;
    Edit edit;
    TextEdit text;
    SavedGameStatus status;
    const char* reason;
  } cases[] = {
      {"truncated file", {}, [](std::string& t) { t.resize(t.size() / 2); }, damaged, "json"},
      {"empty file", {}, [](std::string& t) { t.clear(); }, damaged, "json"},
      {"a JSON array", {}, [](std::string& t) { t = "[" + t + "]"; }, damaged, "json"},
      {"wrong tag",
       {},
       [](std::string& t) { ReplaceOnce(t, "saved puzzle", "screen saver"); },
       damaged,
       "format"},
      {"version 2",
       {},
       [](std::string& t) { ReplaceOnce(t, "\"version\": 1", "\"version\": 2"); },
       SavedGameStatus::kNewerVersion,
       "version"},
      {"version 0",
       {},
       [](std::string& t) { ReplaceOnce(t, "\"version\": 1", "\"version\": 0"); },
       damaged,
       "version"},
      {"version 1.5",
       {},
       [](std::string& t) { ReplaceOnce(t, "\"version\": 1", "\"version\": 1.5"); },
       damaged,
       "version"},
      {"newer geometry",
       {},
       [](std::string& t) { ReplaceOnce(t, "\"geometry\": 1", "\"geometry\": 7"); },
       SavedGameStatus::kNewerVersion,
       "geometry"},
      {"missing board",
       {},
       [](std::string& t) { ReplaceOnce(t, "\"board\"", "\"bored\""); },
       damaged,
       "board"},
      {"seed as text",
       {},
       [](std::string& t) { ReplaceOnce(t, "\"seed\": 1023", "\"seed\": \"1023\""); },
       damaged,
       "seed"},
      {"NaN",
       {},
       [](std::string& t) { ReplaceOnce(t, "\"playTime\": ", "\"playTime\": NaN, \"x\": "); },
       damaged,
       "json"},
      {"negative time", [](SavedGame& g) { g.playTime = -1.0; }, {}, damaged, "playTime"},
      {"infinite time", [](SavedGame& g) { g.playTime = HUGE_VAL; }, {}, damaged, "playTime"},
      {"time 2^31 s", [](SavedGame& g) { g.playTime = 2147483648.0; }, {}, damaged, "playTime"},
      {"time just over the bound",
       [](SavedGame& g) { g.playTime = kMaxSavedPlayTime + 0.5; },
       {},
       damaged,
       "playTime"},
      {"time 1e308", [](SavedGame& g) { g.playTime = 1e308; }, {}, damaged, "playTime"},
      {"no picture", [](SavedGame& g) { g.picturePath.clear(); }, {}, damaged, "path"},
      {"sample outside its folder",
       [](SavedGame& g) { g.sampleName = "../../secret.png"; },
       {},
       damaged,
       "sample"},
      {"picture width 0", [](SavedGame& g) { g.pictureWidth = 0; }, {}, damaged, "width"},
      {"shape 4", [](SavedGame& g) { g.shape = 4; }, {}, damaged, "shape"},
      {"irregularity 101", [](SavedGame& g) { g.irregularity = 101; }, {}, damaged, "irregularity"},
      {"seed 1024", [](SavedGame& g) { g.seed = 1024; }, {}, damaged, "seed"},
      {"2 columns", [](SavedGame& g) { g.columns = 2; }, {}, damaged, "columns"},
      {"2,001 pieces",
       [](SavedGame& g) {
         // 69 × 29 = 2001, so the pieces match the board in count, and the refusal comes from the
         // board's size, reported as "columns".
         g.columns = 69;
         g.rows = 29;
         g.pieces.resize(2001);
         // The aggregate fills id, position, layer, turns and joined in that order, leaving every
         // piece unturned and unjoined.
         for (int i = 0; i < 2001; ++i) g.pieces[size_t(i)] = SavedPiece{i + 1, {}, 0, 0, {}};
       },
       {},
       damaged,
       "columns"},
      {"one piece missing", [](SavedGame& g) { g.pieces.pop_back(); }, {}, damaged, "pieces"},
      {"duplicate id", [](SavedGame& g) { g.pieces[5].id = 5; }, {}, damaged, "id"},
      {"id 0", [](SavedGame& g) { g.pieces[5].id = 0; }, {}, damaged, "id"},
      {"a position of 1e30", [](SavedGame& g) { g.pieces[3].position.y = 1e30f; }, {}, damaged, "position"},
      {"a position off the table",
       [](SavedGame& g) { g.pieces[3].position.x = 2500.5f; },
       {},
       damaged,
       "position"},
      {"layer 9", [](SavedGame& g) { g.pieces[4].layer = 9; }, {}, damaged, "layer"},
      {"turns 4", [](SavedGame& g) { g.pieces[4].turns = 4; }, {}, damaged, "turns"},
      {"turns 2 without rotation",
       [](SavedGame& g) {
         // With rotation off, every piece must stay at 0 turns, so all are reset before one is
         // given 2.
         g.rotatePieces = false;
         for (SavedPiece& p : g.pieces) p.turns = 0;
         g.pieces[6].turns = 2;
       },
       {},
       damaged,
       "turns"},
      {"a join flag on a border side",
       [](SavedGame& g) { g.pieces[0].joined[0] = true; },
       {},
       damaged,
       "joined"},
      {"asymmetric joins", [](SavedGame& g) { g.pieces[1].joined[3] = false; }, {}, damaged, "joined"},
      {"a joined group with two turns", [](SavedGame& g) { g.pieces[1].turns = 2; }, {}, damaged, "turns"},
      {"a 5 MiB file", {}, [](std::string& t) { t.insert(1, 5 * 1024 * 1024, ' '); }, damaged, "size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SavedGame g = SampleGame();
    if (c.edit) c.edit(g);
    std::string text = WriteSavedGame(g);
    if (c.text) c.text(text);
    SavedGame target;
    // A value the reader never writes, so any partial fill before a refusal would show below.
    target.picturePath = "untouched";
    const SavedGameReadResult result = ReadSavedGame(text, target);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(target.picturePath, "untouched");
    // A refused read adds no pieces to the target.
    EXPECT_TRUE(target.pieces.empty());
  }
}
