/*
 * Helpers for network play, working on the player list and word lists passed in. They decide who
 * is present and ready, summarise a list's result, set the order in which each pair of lists
 * checks the other for shared words, judge the tournament, and give the host and join start
 * options with their value checks.
 */
#include "game/session/NetworkGame.h"

#include "net/HostAddress.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"

namespace NetworkGame {

bool HostPlaysAlone(const clsPlayerList &players) {
  // The host is player 1; with no other players the loop does not run and the answer is true.
  for (int j = 2; j <= players.NumberOfPlayers(); ++j) {
    if (!players.IsPlayerDisconnected(j))
      return false;
  }
  return true;
}

bool EveryoneHereIsReady(const clsPlayerList &players) {
  if (players.NumberOfPlayers() < 2)
    return false;
  for (int j = 1; j <= players.NumberOfPlayers(); ++j) {
    // The host must be ready. A guest counts either when ready or when disconnected.
    if (!players.PlayerReady(j) && !(j > 1 && players.IsPlayerDisconnected(j)))
      return false;
  }
  return true;
}

PlayerResult ResultOf(const clsWordlist &list, bool uniqueWords) {
  PlayerResult result;
  result.Score = uniqueWords ? list.ScoreUnique() : list.score();
  result.Words = uniqueWords ? list.UniqueWords() : list.GetWordCount();
  const auto counts = list.GetWordCountArray();
  // Categories must have at least as many entries as the list's count array.
  for (std::size_t c = 0; c < counts.size(); ++c)
    result.Categories[c] = counts[c];
  return result;
}

std::vector<std::pair<int, int>> DuplicateMarkingOrder(int players) {
  std::vector<std::pair<int, int>> order;
  // Each ordered pair is listed once. For 3 players: (0,1),(0,2),(1,2),(1,0),(2,0),(2,1). For 0 or
  // 1 players the list is empty.
  for (int j = 0; j < players; ++j)
    for (int k = 1; k < players; ++k)
      order.emplace_back(j, (j + k) % players);
  return order;
}

void MarkAllDuplicates(const std::vector<clsWordlist *> &lists) {
  const int players = static_cast<int>(lists.size());
  for (const auto &[j, m] : DuplicateMarkingOrder(players)) {
    clsWordlist *list = lists[static_cast<std::size_t>(j)];
    const clsWordlist *other = lists[static_cast<std::size_t>(m)];
    if (list != nullptr && other != nullptr)
      list->MarkDuplicates(*other, m + 1);
  }
}

TournamentCheck CheckTournament(bool tournamentMode, bool networkMode, std::int64_t topScore,
                                std::int64_t scoreLimit,
                                const std::vector<std::string> &topPlayers) {
  TournamentCheck check;
  // The top score must go past the limit. With a limit of 100, a top of 100 decides nothing, while
  // 101 does.
  if (!tournamentMode || !networkMode || topScore <= scoreLimit || topPlayers.empty())
    return check;
  // A tie at the top gives extra time instead of a winner.
  if (topPlayers.size() > 1) {
    check.Outcome = TournamentOutcome::ExtraTime;
    return check;
  }
  check.Outcome = TournamentOutcome::Winner;
  check.Winner = topPlayers.front();
  return check;
}

std::vector<ScriptOptions::StartOption> StartOptions() {
  const auto accepts = [](const std::string &setting, const std::string &value) {
    if (setting.empty())
      return HostAddress::Parse(value).has_value();
    if (setting != "port")
      return !value.empty();
    // At most five digits and nothing else, so stoi cannot throw; the range check then rejects
    // values such as "0" and "65536".
    if (value.empty() || value.size() > 5 ||
        value.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const int port = std::stoi(value);
    return port >= 1 && port <= 65535;
  };
  return {{"host", false, {"port", "nick"}, accepts, {}},
          {"join", true, {"port", "nick"}, accepts, {}}};
}

} // namespace NetworkGame
