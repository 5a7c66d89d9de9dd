#include "puzzle/board_address_need.h"

#include <algorithm>

namespace {
// One piece's cost in KiB by definition level 1..4, in the game (no back;
// the play screen draws the pieces in view): the growth of the game's peak
// from 10 x 10 to 51 x 38 pieces over the 1,838 pieces between them was
// 77, 115, 155-169 and 267 MiB (43, 64, 86-94 and 149 KiB a piece),
// rounded up.
// Again, at each level: `scripts/memory_sweep.sh -p game -j 1 -s 10x10 -d
// <level> 4096` and the same with `-s 51x38`; each growth is the peak less
// the start screen's VmSize.
constexpr unsigned long long kPieceKiB[4] = {45, 80, 100, 160};

// With a back (the screen saver's boards): the back's share, the growth of
// a 51 x 38 board made with one on the GL device over the same board
// without one (our meshes and the GL storage), was 67, 52, 50 and 36% at
// levels 1 to 4; the figures without a back times that, rounded up. Again:
// `(ulimit -v 4194304; xvfb-run -a build/bin/board_need_probe 51 38 <level>
// back)` and the same without `back`, the first growth of each.
constexpr unsigned long long kPieceWithBackKiB[4] = {80, 130, 160, 240};
}  // namespace

unsigned long long BoardAddressNeed(int pieces, int definition, bool withBack) {
  if (pieces <= 0) return 0;
  const size_t level = static_cast<size_t>(std::clamp(definition, 1, 4) - 1);
  const unsigned long long perPiece = (withBack ? kPieceWithBackKiB : kPieceKiB)[level] * 1024;
  return static_cast<unsigned long long>(pieces) * perPiece;
}
