#pragma once
// What a puzzle in the game needs of the address space under a limit
// (ulimit -v): its board's pieces (puzzle/board_address_need.h) and the
// play screen around them. CPuzzleGame::RoomFor weighs a puzzle by it, and
// the game's start holds the smallest puzzle by it.
#include "platform/address_limit.h"
#include "puzzle/board_address_need.h"

// The play screen's share: the peak growth of the address space (VmPeak)
// from the start screen to the first frames of a 10 x 10 puzzle (the
// new-puzzle dialog, the table, its textures, the renderer's first draws),
// less its pieces, on the software renderer under a limit far above it:
// the growth was 85-101 MiB by level, 75-85 MiB of it beyond the pieces.
// Again, for level 3:
// `scripts/memory_sweep.sh -p game -j 1 -s 10x10 -d 3 4096` prints the
// start screen's VmSize and the peak (KiB); the growth is the peak less
// the start screen. MemoryNeeds_Desktop (tests/desktop) measures it again.
inline constexpr unsigned long long kPlayScreenAddressNeed = 100 * kMiB;

// The smallest puzzle the new-puzzle dialog offers for the sample pictures
// (4 x 3), at the highest definition level.
inline constexpr int kSmallestPuzzlePieces = 12;
inline constexpr int kHighestDefinition = 4;

// A puzzle of `pieces` at the definition level, with its play screen.
inline unsigned long long PuzzleAddressNeed(int pieces, int definition) {
  return kPlayScreenAddressNeed + BoardAddressNeed(pieces, definition, false);
}
