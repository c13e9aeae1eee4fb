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

// ---- one key at a time ------------------------------------------------------
// Every get reads the store (a key never written reads false, 0 or 0.0);
// every set writes the key and flushes the store at once.

// A key holding one value of type T (bool, int or float): record() reads it,
// record.set(v) writes it.
template <class T>
struct Entry {
    const char* key;
    T operator()() const;
    void set(T value) const;
};
extern template struct Entry<bool>;
extern template struct Entry<int>;
extern template struct Entry<float>;

// The record has been initialised.
inline constexpr Entry<bool> firstTimeLaunch{"FirstTimeLaunch"};
// The first game's tutorial is over.
inline constexpr Entry<bool> tutorialDone{"FirstTimeLaunchHand"};
// The score of the current game.
inline constexpr Entry<float> score{"globleScore"};
// The best score.
inline constexpr Entry<float> bestScore{"globleHighScore"};
// Hammers in stock.
inline constexpr Entry<int> hammers{"globleHammer"};
// Discards used in this game (0 to 2).
inline constexpr Entry<int> discardsUsed{"globleflgAdsCnt"};
// The level.
inline constexpr Entry<int> level{"globleLvl"};
// The progress stage (1..).
inline constexpr Entry<int> progressStage{"globleProgrssScore"};
// 2048 bricks made in this game.
inline constexpr Entry<int> made2048{"globle2048Count"};
// Special bricks dealt in this level (0 to 2).
inline constexpr Entry<int> specialsDealt{"globleExtraCard"};
// The theme (1 to 3).
inline constexpr Entry<int> theme{"globleBg"};

// The play screen's one-line lessons, each shown once ever: the first wild
// card, bomb, hammer brick, and the hammer button and the bin after the
// first game's lesson.
inline constexpr Entry<bool> toldWildCard{"flgToldWildCard"};
inline constexpr Entry<bool> toldBomb{"flgToldBomb"};
inline constexpr Entry<bool> toldHammerBrick{"flgToldHammerBrick"};
inline constexpr Entry<bool> toldHammer{"flgToldHammer"};
inline constexpr Entry<bool> toldBin{"flgToldBin"};
// This game has passed a best score that was there before it; the game over
// screen shows its banner and lowers the flag.
inline constexpr Entry<bool> bestRaised{"flgBestRaised"};

// "flgExtra1", "flgExtra2", "flgExtra3": the hammer brick (1), the wild card
// (2) or the bomb (3) may not be dealt now.
bool specialBlocked(int kind);
void setSpecialBlocked(int kind, bool blocked);
// "globleCard_%d_%d": the brick of a board slot (0 empty).
int card(int column, int row);
void setCard(int column, int row, int value);

// Runs fn, whose writes (each still followed by its flush) reach the record
// as one transaction: all of them or, after a kill, none.
void together(const std::function<void()>& fn);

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

// Brings every numeric key the game reads at launch into its sane range, as
// one store transaction, and names each repaired key (with its value before
// and after) on one line of stderr. A damaged or hand-edited record must not
// show "LEVEL -2147483648" or crash the score arithmetic.
//   level 1..kMaxLevel, hammers 0..kMaxHammers, discards used 0..2,
//   special bricks dealt 0..2, theme 1..themes::kCount, scores finite 0..kMaxScore,
//   progress stage 1..kMaxStage, 2048 count 0..kMax2048Count,
//   bricks of board rows 0..7 0..11 (anything else is no brick).
inline constexpr int kMaxLevel = 999999;
inline constexpr int kMaxHammers = 999;
inline constexpr double kMaxScore = 1e12;
// The last stage that starts at or below kMaxScore (stage P starts at 500 (P - 1) (P + 8)).
inline constexpr int kMaxStage = 44717;
// Every 2048 brick made scores 2048.
inline constexpr int kMax2048Count = static_cast<int>(kMaxScore / 2048);
void repairRanges();

// One more and one less of a record count, stopping at the ends of int: a
// value set from outside (a script's store line) can be anything.
int plusOne(int v);
int minusOne(int v);

// Called after each write (and its flush) of the record made here, with the
// key just written. For tests that need to stop the game partway.
void setWriteObserver(std::function<void(const std::string& key)> observer);

}  // namespace GameRecord
