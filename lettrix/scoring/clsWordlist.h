#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "scoring/Scoring.h"

// What a word list shows its rows in. The window side implements it over a
// list widget (WordlistTreeView); tests use a recording one. Rows are
// addressed by the order they were added, whatever order the view shows.
class IWordlistView {
public:
  virtual ~IWordlistView() = default;
  virtual void AddRow(const std::string &text, const std::string &tag,
                      const std::string &scoreText) = 0;
  virtual void SetRowText(std::size_t row, const std::string &text,
                          const std::string &scoreText) = 0;
  virtual void SetRowIcon(std::size_t row, const std::string &iconKey) = 0;
  virtual void ClearRows() = 0;
  virtual void EnsureLastVisible() = 0;
  // Hide or show the small icons (the view's image list detached or attached).
  virtual void DetachIcons() = 0;
  virtual void AttachIcons() = 0;
  virtual void Refresh() = 0;
};

// One player's found words (or the solver's) in the order they were found,
// with their scores, the totals, the shared-word marks and the rows of the
// view that shows them. A word another player also found carries an LED icon
// ("led" + that player's number, or "led" when several did) and leaves the
// unique totals once.
class clsWordlist final {
public:
  static constexpr const char *kMask = "********";

  struct Row {
    std::string Text;      // the word, or the mask while it is hidden
    std::string Tag;       // the word, always
    std::string ScoreText; // empty on a masked row
    std::string Icon;      // "", "led1".."led4" or "led"
  };

  clsWordlist() = default;
  ~clsWordlist();
  clsWordlist(const clsWordlist &) = delete;
  clsWordlist &operator=(const clsWordlist &) = delete;

  // The word is not yet in the list (exact, case-sensitive).
  bool NotInList(std::string_view word) const;
  void AddWord(std::string_view word, bool WordVisible, const clsScoreRules &GameOptions);
  std::int32_t GetWordCount() const { return static_cast<std::int32_t>(m_words.size()); }
  std::array<std::int32_t, Scoring::kCategories> GetWordCountArray() const {
    return m_countByCategory;
  }
  // 1-based; empty text outside the list.
  std::string GetWord(std::int32_t position) const;
  void Clear();
  void ShowWords(const clsScoreRules &GameOptions);
  void MarkDuplicates(const clsWordlist &NewWordlist, std::int32_t fromPlayer);
  void MarkDuplicate(std::string_view Word, std::int32_t fromPlayer, std::int32_t WordScore);
  // The word was refused by the game's judge (the host): it stays in the list
  // marked with kRefusedMark and a score of 0, and leaves every total. False
  // when the word is not in the list or was refused already.
  bool MarkRefused(std::string_view word, const clsScoreRules &GameOptions);
  // Windows-1252 multiplication sign after a refused word.
  static constexpr const char *kRefusedMark = " \xD7";

  IWordlistView *lstView() const { return m_view; }
  // Stores the view and hides its icons while words are being found; the
  // list shows them again when it is released, so the view must outlive the
  // list (or be unset first).
  void setLstView(IWordlistView *view);

  std::int32_t score() const { return m_score; }
  std::int32_t ScoreUnique() const { return m_scoreUnique; }
  std::int32_t UniqueWords() const { return m_uniqueWords; }
  bool completed = false;

  const std::vector<Row> &Rows() const { return m_rows; }

private:
  void addRow(Row row);
  void markRow(std::size_t row, std::int32_t fromPlayer, std::int32_t score);

  std::vector<std::string> m_words;
  std::unordered_set<std::string> m_index;
  std::vector<Row> m_rows;
  std::int32_t m_score = 0;
  std::int32_t m_scoreUnique = 0;
  std::int32_t m_uniqueWords = 0;
  std::array<std::int32_t, Scoring::kCategories> m_countByCategory{};
  IWordlistView *m_view = nullptr;
};
