/*
 * Keeps a word list's words, an exact-match index, its display rows and running totals in step,
 * and copies every row change to the optional IWordlistView. AddWord scores a word and counts it
 * everywhere. markRow, through MarkDuplicate and MarkDuplicates, tags rows another player shares
 * and takes each such word out of the unique totals once. MarkRefused zeroes a word's row and
 * takes it out of the totals. A row's index in m_rows is the index the view uses for it.
 */
#include "scoring/clsWordlist.h"

#include <algorithm>
#include <charconv>

// Shows the view's icons again on release, undoing the detach done by setLstView and Clear.
clsWordlist::~clsWordlist() {
  if (m_view)
    m_view->AttachIcons();
}

bool clsWordlist::NotInList(std::string_view word) const {
  return m_index.find(std::string(word)) == m_index.end();
}

// The row reaches the view before it is moved into m_rows, so the view's index for it matches its
// position in m_rows.
void clsWordlist::addRow(Row row) {
  if (m_view) {
    m_view->AddRow(row.Text, row.Tag, row.ScoreText);
    m_view->EnsureLastVisible();
  }
  m_rows.push_back(std::move(row));
}

void clsWordlist::AddWord(std::string_view word, bool WordVisible,
                          const clsScoreRules &GameOptions) {
  const std::int32_t s = GameOptions.getScore(word);
  // A hidden word gets no row at all unless MaskedWords is set, but it still counts in every total
  // below.
  if (WordVisible)
    addRow({std::string(word), std::string(word), Scoring::ScoreText(s), {}});
  else if (GameOptions.MaskedWords)
    addRow({kMask, std::string(word), {}, {}});
  m_words.emplace_back(word);
  m_index.emplace(word);
  m_score += s;
  m_scoreUnique += s;
  ++m_uniqueWords;
  ++m_countByCategory[static_cast<std::size_t>(Scoring::ScoreCategory(s))];
}

std::string clsWordlist::GetWord(std::int32_t position) const {
  // Position 0, negatives and anything past the count all give empty text.
  if (position < 1 || position > GetWordCount())
    return {};
  return m_words[static_cast<std::size_t>(position - 1)];
}

void clsWordlist::Clear() {
  if (m_view) {
    m_view->DetachIcons();
    m_view->ClearRows();
  }
  m_words.clear();
  m_index.clear();
  m_rows.clear();
  completed = false;
  m_score = m_scoreUnique = m_uniqueWords = 0;
  m_countByCategory.fill(0);
}

void clsWordlist::ShowWords(const clsScoreRules &GameOptions) {
  if (GameOptions.MaskedWords) {
    // Only rows that pair with a word are revealed: Text is restored from Tag and the score is
    // computed again.
    const std::size_t n = std::min(m_rows.size(), m_words.size());
    for (std::size_t i = 0; i < n; ++i) {
      Row &row = m_rows[i];
      row.Text = row.Tag;
      row.ScoreText = Scoring::ScoreText(GameOptions.getScore(row.Tag));
      if (m_view)
        m_view->SetRowText(i, row.Text, row.ScoreText);
    }
  } else {
    for (const std::string &word : m_words)
      addRow({word, word, Scoring::ScoreText(GameOptions.getScore(word)), {}});
  }
  if (m_view)
    m_view->Refresh();
}

void clsWordlist::setLstView(IWordlistView *view) {
  m_view = view;
  if (m_view)
    m_view->DetachIcons();
}

// Only the first mark subtracts the score from the unique totals; a row already marked just
// becomes the plain "led", so a word found by two other players leaves those totals once.
void clsWordlist::markRow(std::size_t i, std::int32_t fromPlayer, std::int32_t score) {
  Row &row = m_rows[i];
  if (!row.Icon.empty()) {
    row.Icon = "led";
  } else {
    row.Icon = "led" + std::to_string(fromPlayer);
    m_scoreUnique -= score;
    --m_uniqueWords;
    --m_countByCategory[static_cast<std::size_t>(Scoring::ScoreCategory(score))];
  }
  if (m_view)
    m_view->SetRowIcon(i, row.Icon);
}

void clsWordlist::MarkDuplicates(const clsWordlist &NewWordlist, std::int32_t fromPlayer) {
  if (m_view)
    m_view->AttachIcons();
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (NewWordlist.NotInList(m_rows[i].Text))
      continue;
    // The score is read back from the row's text with leading blanks skipped; a masked row's
    // ScoreText is empty, so from_chars leaves score at 0 and only the unique word count drops.
    std::string_view text = m_rows[i].ScoreText;
    while (!text.empty() && text.front() == ' ')
      text.remove_prefix(1);
    std::int32_t score = 0;
    std::from_chars(text.data(), text.data() + text.size(), score);
    markRow(i, fromPlayer, score);
  }
}

bool clsWordlist::MarkRefused(std::string_view word, const clsScoreRules &GameOptions) {
  const auto found = std::find(m_words.begin(), m_words.end(), word);
  if (found == m_words.end())
    return false;
  const std::int32_t s = GameOptions.getScore(word);
  // Its row, if shown, is found by its tag; a row already marked as shared
  // had left the unique totals then.
  bool shared = false;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    Row &row = m_rows[i];
    if (row.Tag != word)
      continue;
    shared = !row.Icon.empty();
    row.Text = std::string(word) + kRefusedMark;
    // With Tag cleared, MarkDuplicate no longer finds this row.
    row.Tag.clear();
    row.ScoreText = Scoring::ScoreText(0);
    row.Icon.clear();
    if (m_view) {
      m_view->SetRowText(i, row.Text, row.ScoreText);
      m_view->SetRowIcon(i, row.Icon);
    }
  }
  // The word stays in the index, so it cannot be entered again.
  m_words.erase(found);
  m_score -= s;
  // A shared word already left the unique totals in markRow, so these totals drop only for a word
  // still unique.
  if (!shared) {
    m_scoreUnique -= s;
    --m_uniqueWords;
    --m_countByCategory[static_cast<std::size_t>(Scoring::ScoreCategory(s))];
  }
  return true;
}

void clsWordlist::MarkDuplicate(std::string_view Word, std::int32_t fromPlayer,
                                std::int32_t WordScore) {
  if (m_view)
    m_view->AttachIcons();
  for (std::size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].Tag == Word)
      markRow(i, fromPlayer, WordScore);
}
