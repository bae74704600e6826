/*
 * Calls NetworkGame's functions directly with fixed inputs and compares what they return. The
 * inputs cover the tournament outcome, the pair order for comparing lists, shared-word icons and
 * scores across three real clsWordlist objects, and the value rules of the two start-up options.
 */
#include <QTest>

#include <map>
#include <set>

#include "game/session/NetworkGame.h"
#include "scoring/clsWordlist.h"

// The results decisions of a network game on real word lists: the order in
// which shared words are marked, each player's result and the tournament end.
class tst_NetworkGameRules final : public QObject {
  Q_OBJECT

private slots:
  // The outcome is Winner only when both flags are true, the top score is strictly above the limit
  // and there is one leader. Two leaders give ExtraTime instead. A score equal to the limit, or
  // either flag off, gives GoesOn whatever the score. Winner is compared only in Winner cases.
  void tournamentEndsAboveTheLimitWithOneLeader() {
    using NetworkGame::TournamentOutcome;
    struct Case {
      const char *name;
      bool tournament, network;
      std::int64_t top, limit;
      std::vector<std::string> leaders;
      TournamentOutcome outcome;
    };
    const Case cases[] = {
        {"single leader above the limit wins",
         true,
         true,
         201,
         200,
         {"Ann"},
         TournamentOutcome::Winner},
        {"leaders tied above the limit play extra time",
         true,
         true,
         230,
         200,
         {"Ann", "Bob"},
         TournamentOutcome::ExtraTime},
        {"exactly the limit is not enough",
         true,
         true,
         200,
         200,
         {"Ann"},
         TournamentOutcome::GoesOn},
        {"no tournament", false, true, 999, 200, {"Ann"}, TournamentOutcome::GoesOn},
        {"local play has no tournament", true, false, 999, 200, {"Ann"}, TournamentOutcome::GoesOn},
        {"limit of 7", true, true, 8, 7, {"Cy"}, TournamentOutcome::Winner},
    };
    for (const Case &c : cases) {
      const auto check =
          NetworkGame::CheckTournament(c.tournament, c.network, c.top, c.limit, c.leaders);
      QVERIFY2(check.Outcome == c.outcome, c.name);
      if (c.outcome == TournamentOutcome::Winner)
        QCOMPARE(check.Winner, c.leaders.front());
    }
  }

  void markingOrderFollowsEachListsNextPlayers() {
    // For n lists the order is every ordered pair (i, j) with i different from j, i outer and j
    // ascending. Three lists give 6 pairs, four give 4 × 3 = 12, and one gives none.
    const std::vector<std::pair<int, int>> three{{0, 1}, {0, 2}, {1, 2}, {1, 0}, {2, 0}, {2, 1}};
    QCOMPARE(NetworkGame::DuplicateMarkingOrder(3), three);
    QCOMPARE(NetworkGame::DuplicateMarkingOrder(4).size(), std::size_t{12});
    QVERIFY(NetworkGame::DuplicateMarkingOrder(1).empty());
  }

  // Players 2 and 3 both found a word of player 1: the icon names the first
  // other finder in the list's own order and turns neutral with the second;
  // the score leaves the unique totals once.
  void sharedWordsAreMarkedOnceInTheDesignedOrder() {
    const clsScoreRules rules{0, false};
    clsWordlist ann, bob, cy;
    for (const char *w : {"CASA", "CASAS", "PERRO"})
      ann.AddWord(w, true, rules);
    for (const char *w : {"CASA", "GATO"})
      bob.AddWord(w, true, rules);
    for (const char *w : {"CASA", "PERRO", "LIBROS"})
      cy.AddWord(w, true, rules);
    // After marking, CASA, found in all three lists, shows plain "led". A word shared with exactly
    // one other list shows "led" plus that list's 1-based number, so Ann's PERRO shows led3 and
    // Cy's shows led1. Unshared words keep an empty icon.
    NetworkGame::MarkAllDuplicates({&ann, &bob, &cy});

    // Maps each row's Tag to its Icon, so a whole list compares in one QCOMPARE whatever the row
    // order.
    auto icons = [](const clsWordlist &list) {
      std::map<std::string, std::string> byWord;
      for (const auto &row : list.Rows())
        byWord[row.Tag] = row.Icon;
      return byWord;
    };
    const std::map<std::string, std::string> annIcons{
        {"CASA", "led"}, {"CASAS", ""}, {"PERRO", "led3"}};
    const std::map<std::string, std::string> bobIcons{{"CASA", "led"}, {"GATO", ""}};
    // Cy's list meets player 1 first, then player 2.
    const std::map<std::string, std::string> cyIcons{
        {"CASA", "led"}, {"PERRO", "led1"}, {"LIBROS", ""}};
    QCOMPARE(icons(ann), annIcons);
    QCOMPARE(icons(bob), bobIcons);
    QCOMPARE(icons(cy), cyIcons);

    // CASAS 2 is Ann's only unique word; all her words scored 1 + 2 + 2.
    const auto unique = NetworkGame::ResultOf(ann, true);
    // With true, only unmarked rows count. Ann keeps one word of 2 points, which is counted in
    // slot 1 of Categories. With false, all three of her words count.
    QCOMPARE(unique.Score, std::int64_t{2});
    QCOMPARE(unique.Words, std::int64_t{1});
    const std::array<int, 5> onlyTwoPoints{0, 1, 0, 0, 0};
    QCOMPARE(unique.Categories, onlyTwoPoints);
    const auto all = NetworkGame::ResultOf(ann, false);
    QCOMPARE(all.Score, std::int64_t{5});
    QCOMPARE(all.Words, std::int64_t{3});
    // Cy's only unshared word is LIBROS.
    const auto cyUnique = NetworkGame::ResultOf(cy, true);
    QCOMPARE(cyUnique.Score, std::int64_t{3}); // LIBROS
  }

  // Host comes first and join second. The port accepts only plain decimal numbers from 1 to 65535,
  // so empty text, a sign, trailing letters or larger values are refused. The nick must not be
  // empty.
  void startOptionsRefuseBadPorts() {
    const auto options = NetworkGame::StartOptions();
    QCOMPARE(options.size(), std::size_t{2});
    const auto &host = options[0];
    QCOMPARE(host.name, std::string("host"));
    for (const char *good : {"1", "2375", "65535"})
      QVERIFY2(host.accepts("port", good), good);
    for (const char *bad : {"0", "65536", "123456", "-1", "", "2375x"})
      QVERIFY2(!host.accepts("port", bad), bad);
    QVERIFY(host.accepts("nick", "Ann Lee"));
    QVERIFY(!host.accepts("nick", ""));
    QVERIFY(options[1].takesValue);
    // --join takes an address as the join dialog does.
    const auto &join = options[1];
    // The name argument is empty for join. An IPv6 address with a port needs both brackets and a
    // colon before the port. Ports 0 and above 65535 are refused, and spaces around the address
    // pass while an inner space does not.
    for (const char *good : {"::1", "[::1]", "[::1]:2375", "[fe80::1%eth0]", "10.0.0.1",
                             "10.0.0.1:2375", "host.example", " host.example "})
      QVERIFY2(join.accepts("", good), good);
    for (const char *bad :
         {"", "[::1", "[::1]2375", "[::1]:", "[::1]:65536", "10.0.0.1:0", "host example", "[]"})
      QVERIFY2(!join.accepts("", bad), bad);
  }
};

QTEST_MAIN(tst_NetworkGameRules)
#include "tst_NetworkGameRules.moc"
