#include "puzzle/board_address_need.h"

#include <algorithm>

namespace {
// One piece's cost in KiB by definition level 1..4: the peak growth from
// 10 x 10 to 51 x 38 pieces over the 1,838 pieces between them was 67, 140,
// 146-178 and 278 MiB (37, 78, 81-99 and 155 KiB a piece), rounded up.
constexpr unsigned long long kPieceKiB[4] = {40, 80, 100, 160};
}  // namespace

unsigned long long BoardAddressNeed(int pieces, int definition, bool withBack) {
  if (pieces <= 0) return 0;
  const unsigned long long perPiece = kPieceKiB[std::clamp(definition, 1, 4) - 1] * 1024;
  const unsigned long long need = static_cast<unsigned long long>(pieces) * perPiece;
  return withBack ? need + need / 2 : need;
}
