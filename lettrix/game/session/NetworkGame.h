#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/ScriptOptions.h"
#include "scoring/Scoring.h"

class clsPlayerList;
class clsWordlist;

// The decisions of a network game's results that need no window: which
// player lists are compared for shared words and in what order, what each
// player's result is, and whether a tournament has ended. The network round
// applies them to the session's word lists and player list.
namespace NetworkGame {

// One game's result as the player list takes it.
struct PlayerResult {
  std::int64_t Score = 0;
  std::int64_t Words = 0;
  std::array<int, Scoring::kCategories> Categories{};
};

// A host plays a new game by itself, as a local game, when no other player
// is still connected: nobody has joined, or everybody who did has left.
bool HostPlaysAlone(const clsPlayerList &players);

// The host starts the next game when every player still connected, itself
// included, is ready; a player who left is not waited for. (With everybody
// gone the game is a local one, see HostPlaysAlone.)
bool EveryoneHereIsReady(const clsPlayerList &players);

// Scored by the unique totals when only unique words count, else by all.
PlayerResult ResultOf(const clsWordlist &list, bool uniqueWords);

// The pairs (list j, other list m), list indexes 0..players-1, in the order
// shared words are marked at the end of a game without masked words: for
// each j, the lists after it in turn, wrapping round. The first other finder
// gives a word its LED, a later one makes it neutral, so the order is part
// of the result.
std::vector<std::pair<int, int>> DuplicateMarkingOrder(int players);

// Marks the shared words of every list against every other one in that
// order; lists[i] belongs to player i + 1.
void MarkAllDuplicates(const std::vector<clsWordlist *> &lists);

enum class TournamentOutcome { GoesOn, ExtraTime, Winner };

struct TournamentCheck {
  TournamentOutcome Outcome = TournamentOutcome::GoesOn;
  std::string Winner; // with Winner: the leader's name
};

// A tournament ends at the first results whose top total is above the limit
// (a total equal to it is not enough) with a single leader; leaders tied
// above the limit play extra time. topPlayers lists every player with the
// top total.
TournamentCheck CheckTournament(bool tournamentMode, bool networkMode, std::int64_t topScore,
                                std::int64_t scoreLimit,
                                const std::vector<std::string> &topPlayers);

// The start-up options of network play: "--host" and "--join ADDRESS", each
// with "--port N" (1 to 65535) and "--nick NAME".
std::vector<ScriptOptions::StartOption> StartOptions();

} // namespace NetworkGame
