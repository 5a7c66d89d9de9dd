#pragma once
// What a board's pieces cost in address space, told before anything is
// built, so that a program under an address-space limit can refuse or shrink
// a puzzle rather than run out inside the libraries (platform/address_limit.h).
//
// The figures are measured, not derived (board_address_need.cpp says how to
// measure them again): the growth of the game's peak address space
// (VmPeak) from its start screen to the first frames of a new puzzle, at
// 10 x 10 and 51 x 38 pieces on the first sample picture, software
// renderer, under a limit far above the need; a back side's share on the
// GL device alone (tests/desktop/board_need_probe.cpp). They hold our own
// copy of the meshes, the GL storage the renderer keeps for them and what
// the renderer allocates unchecked to draw them. What does not grow with
// the pieces (the play screen, the picture) is the caller's to add.
// MemoryNeeds_Desktop (tests/desktop) measures them again.

// Address space in bytes the pieces of a board need: pieces times the
// measured cost of one piece at the definition level (1..4; a level below 1
// counts as 1, above 4 as 4), with or without a back side (the screen
// saver's boards have one). 0 pieces need nothing.
unsigned long long BoardAddressNeed(int pieces, int definition, bool withBack);
