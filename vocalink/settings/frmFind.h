#pragma once

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "processing/clsRegExp.h"

class clsSettings;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RichTextPane;

// Finds a plain text or a regular expression in the two result panes, definition first,
// and selects the matches one after the other with Next and Previous, wrapping round at
// the ends of the result. It floats over the main window and stays above it while the
// program is active. Its options are the find options of the settings.
class frmFind final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmFind)

public:
  frmFind(RichTextPane *definition, RichTextPane *alternatives, clsSettings &settings,
          QWidget *mainWindow);
  ~frmFind() override;

  // The load step: captions, the search text from the last focused pane's selection, the
  // options from the settings and the place over the main window.
  void Load();
  void SetLastFocus(RichTextPane *pane);
  // Message boxes go through this (text id, warning or information), so tests can watch.
  void SetMessageHandler(std::function<void(int id, bool warning)> handler);

  void TopMost(bool make);
  bool IsTopMost() const { return m_topmost; }
  void SelectCurrent();
  void ResetButtons();
  void ApplyCaptions();

  // Buttons' actions.
  void Find();
  void FindNext();
  void FindPrevious();

  // The selected match: pane 0 definition, 1 alternatives; index -1 before a search.
  int CurrentPane() const { return m_currentPane; }
  int CurrentIndex() const { return m_currentIndex; }
  std::size_t MatchCount(int pane) const {
    return m_matches.at(static_cast<std::size_t>(pane)).size();
  }

  QLineEdit *txtFind() const { return m_txtFind; }
  QCheckBox *chkCaseSensitive() const { return m_chkCaseSensitive; }
  QCheckBox *chkRegularExpressions() const { return m_chkRegularExpressions; }
  QRadioButton *OptWhere(int index) const { return m_optWhere.at(static_cast<std::size_t>(index)); }
  QPushButton *cmdFind() const { return m_cmdFind; }
  QPushButton *cmdFindNext() const { return m_cmdFindNext; }
  QPushButton *cmdFindPrevious() const { return m_cmdFindPrevious; }
  QPushButton *cmdClose() const { return m_cmdClose; }
  QString RegExpHelp() const { return m_help; }

private:
  struct Match {
    int Position = 0;
    int Length = 0;
  };
  void searchTextChanged();
  void dropMatches();
  bool alternativesShown() const;
  void message(int id, bool warning);
  void watchPane(RichTextPane *pane, int index);

  clsSettings &m_settings;
  std::array<RichTextPane *, 2> m_panes;
  QPointer<QWidget> m_mainWindow;
  QPointer<RichTextPane> m_lastFocus;
  std::function<void(int, bool)> m_message;
  clsRegExp m_regExp;
  std::array<std::vector<Match>, 2> m_matches;
  std::array<QString, 2> m_searchedTexts;
  int m_currentPane = 0;
  int m_currentIndex = -1;
  bool m_topmost = false;
  bool m_loaded = false;
  QString m_help;

  QLabel *m_label1 = nullptr;
  QLineEdit *m_txtFind = nullptr;
  QGroupBox *m_fraOptions = nullptr;
  QCheckBox *m_chkCaseSensitive = nullptr;
  QCheckBox *m_chkRegularExpressions = nullptr;
  QGroupBox *m_frame2 = nullptr;
  std::array<QRadioButton *, 2> m_optWhere{};
  QPushButton *m_cmdFind = nullptr;
  QPushButton *m_cmdFindNext = nullptr;
  QPushButton *m_cmdFindPrevious = nullptr;
  QPushButton *m_cmdClose = nullptr;
};
