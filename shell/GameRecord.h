#pragma once
// The game record: every value that outlives a screen lives in the settings
// store under these keys. This file owns the two sequences that write many
// keys at once, the first-launch initialisation and the reset for a new game.
// Each is applied as one store transaction, so a kill in the middle leaves the
// record wholly as it was; every write inside is still followed by a flush.
#include <functional>
#include <string>

namespace GameRecord {

// Rows per column written at first launch; the board uses only the first 8.
inline constexpr int kStoredRows = 10;
inline constexpr int kColumns = 4;

// "globleCard_%d_%d" and "globleCardRoket_%d_%d" of (column, row).
std::string cardKey(int column, int row);
std::string rocketKey(int column, int row);

// First launch (run while "FirstTimeLaunch" reads false): every key with its
// starting value, "FirstTimeLaunch" first, board rows 0 to 9.
void initFirstLaunch();

// The game over screen's reset: SCORE, score, discards, board rows 0 to
// indexLast - 1, 2048 counter, progress stage, 1 hammer, special-brick count.
// The level, best score, theme and flags stay. The caller switches its back
// key and input on itself.
void resetForNewGame();

// The pause screen's restart: the same values, in that screen's own order
// (special-brick count first).
void resetFromPause();

// Called after each write (and its flush) of the sequences above, with the
// key just written. For tests that need to stop a sequence partway.
void setWriteObserver(std::function<void(const std::string& key)> observer);

}  // namespace GameRecord
