#pragma once
// The player's choice for a puzzle: the picture, the grid, whether pieces
// turn, the piece shape and the edge irregularity. The game's puzzle
// settings, the new-puzzle dialog and a saved game's restore all carry it as
// this one record; the profile keeps the last one under the six "MenuSel"
// keys of game/game_profile.h, read and put into changes only here.
//
// Sections: the record - the profile
#include <cstdint>
#include <string>

#include "game/game_profile.h"
#include "puzzle/board_layout.h"

// ---- the record ------------------------------------------------------------------------
struct PuzzleChoice {
  std::string picturePath;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  bool rotatePieces = false;
  PieceShape pieceShape = PieceShapeClassic;
  std::int32_t irregularity = 0;

  std::int32_t PieceCount() const { return columns * rows; }
  bool operator==(const PuzzleChoice&) const = default;
};

// ---- the profile -----------------------------------------------------------------------
// The last choice as stored, each value with its default (a stored shape
// number is taken as it stands).
PuzzleChoice ReadPuzzleChoice(const GameProfileSnapshot& stored = GameProfileSnapshot());
// Adds the six values to change.
void PutPuzzleChoice(GameProfileChange& change, const PuzzleChoice& choice);
