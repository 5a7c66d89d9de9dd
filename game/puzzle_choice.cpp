// Sections: the profile
#include "game/puzzle_choice.h"

#include "game/game_profile.h"

// ---- the profile -----------------------------------------------------------------------
PuzzleChoice ReadPuzzleChoice(const GameProfileSnapshot& stored) {
  // All six last-choice values come from the one snapshot passed in; only the irregularity has a
  // range (0..100), so the sizes and the shape are taken as stored, and the shape number is cast
  // to PieceShape without a check.
  PuzzleChoice choice;
  choice.picturePath = stored.Get(profile::kLastPuzzlePictureFilePath);
  choice.columns = stored.Get(profile::kLastPuzzleSizeX);
  choice.rows = stored.Get(profile::kLastPuzzleSizeY);
  choice.rotatePieces = stored.GetBool(profile::kLastRotatePieces);
  choice.pieceShape = static_cast<PieceShape>(stored.Get(profile::kLastPieceShape));
  choice.irregularity = stored.Get(profile::kLastPieceIrregularity);
  return choice;
}

// Adds the same six values to the caller's change without saving them, so the caller's own save
// writes them along with the rest of its action; rotatePieces is set as 1 or 0.
void PutPuzzleChoice(GameProfileChange& change, const PuzzleChoice& choice) {
  change.Set(profile::kLastPuzzlePictureFilePath, choice.picturePath)
      .Set(profile::kLastPuzzleSizeX, choice.columns)
      .Set(profile::kLastPuzzleSizeY, choice.rows)
      .Set(profile::kLastRotatePieces, choice.rotatePieces)
      .Set(profile::kLastPieceShape, choice.pieceShape)
      .Set(profile::kLastPieceIrregularity, choice.irregularity);
}
