#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lookup/session/LookupSession.h"

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QTimer;
struct CatalogueData;
class DictionaryLookup;
class RichTextPane;
class ImageButton;
class ResultPanes;

// Background colour and font of both result panes.
struct PaneAppearance {
  std::uint32_t BackColor = 0xE1FFF9; // 0x00BBGGRR
  std::string FontName = "Lucida Sans Unicode";
  int FontSize = 8;
};

// The five image buttons, numbered as the window's layout and tooltips number them.
enum class Button { Search = 1, Site = 2, Alternatives = 3, Direction = 4, Menu = 5 };
// A button's state: its look (normal, pressed, hover) or latched down (drawn pressed, kept
// until released by its own command).
enum class ButtonLook { Normal = 0, Pressed = 1, Hover = 2, Latched = 3 };

// What the find dialog searches: the two result panes, and the one that last had the focus.
struct FindTarget {
  RichTextPane *Definition = nullptr;
  RichTextPane *Alternatives = nullptr;
  RichTextPane *LastFocus = nullptr;
};

// The lookup tool's main window, a view of its lookup session: source, destination and
// dictionary boxes and the word box showing the session's selection and word, the definition
// and alternatives panes with the separator between them, the five image buttons, the keys the
// window sees before its controls and the main menu. The session makes the requests, and the
// clients' events reach it directly (LookupClients); the window turns its controls' events
// into the session's commands and shows what the session reports. Others (the desktop layer,
// the start-up) act on the lookup through Session(), never on the window's controls.
class frmMain final : public QMainWindow, private LookupView {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmMain)

public:
  // The program's icon: "vocalink" of the desktop's icon theme, as the menu
  // entry and the task switcher show it, or the built-in picture when the
  // theme has none (not installed, or run from the build).
  static QIcon ProgramIcon();

  // The catalogue must outlive the window.
  explicit frmMain(const CatalogueData &catalogue, QWidget *parent = nullptr);
  ~frmMain() override;

  // Load step after construction: start pair and dictionary, minimised start.
  struct StartSelection {
    std::string SourceKey = "ES";
    std::string DestinationKey = "ES";
    int DictionaryIndex = 0;
    bool Minimised = false;
  };
  void Load(const StartSelection &start);

  LookupSession &Session() { return m_session; }
  const LookupSession &Session() const { return m_session; }
  // Where the dictionaries of the dictd format are asked, wired to the session as the
  // program's clients are; without it their lookups do nothing.
  void SetDictionaryLookup(DictionaryLookup *lookup);
  void SetPaneAppearance(const PaneAppearance &appearance) { m_appearance = appearance; }
  // Message boxes and the browser go through these, so tests can watch them.
  void SetMessageHandler(std::function<void(const QString &)> handler);
  void SetUrlOpener(std::function<void(const QString &)> opener);
  // Opens the About box; without one the menu item stays disabled.
  void SetAboutOpener(std::function<void()> opener);
  // The configuration and find dialogs; without an opener their commands stay disabled. The
  // find dialog is opened on the panes the window names.
  void SetFindOpener(std::function<void(const FindTarget &)> opener);
  void SetConfigureOpener(std::function<void()> opener);
  // Find...: opens the find dialog on the panes, whether or not they hold text.
  void OpenFind();

  // The window's operations, forwarded to the session where they are lookups.
  void SearchWord() { m_session.Search(wordText()); }
  void SetSourceDestination(const std::string &src, const std::string &dest) {
    m_session.SetSourceDestination(src, dest);
  }
  void FollowLink(const std::string &address) { m_session.FollowLink(address); }
  void ShowMainMenu();
  void UpdateProperties();
  void ShowQuickSwitch();
  // Arms the one-shot follow-up timer.
  void ArmFollowUp() override;
  void ClearDefinition() override;
  void ResetAlternatives() override;
  bool AlternativesAreLinks() const { return m_session.AlternativesAreLinks(); }
  // Quit: ends the program for real.
  void Quit();
  // Runs `action` from the event loop once the window is first on screen, or a second after
  // it was built for a window that starts minimised or is never shown. Work the window's first
  // sight does not need (its icon, the word forms' data) waits for this.
  void WhenFirstExposed(std::function<void()> action);

  // The HTTP client's events, as the session takes them.
  void StatusChange(const QString &NewStatus);
  void UpdateProgress(int Percent);
  void ConnectionError(const QString &Desc);
  // A page arrived: it is converted and processed, and the outcome shown.
  void DocumentReceived(const std::string &Result) { m_session.OnPage(Result); }

  const std::string &CurrentPair() const { return m_session.Selection().CurrentPair(); }
  const clsWebPageOptions *CurrentDictionary() const { return m_session.CurrentDictionary(); }
  bool IsExiting() const { return m_exiting; }

  // Controls, for the other parts of the window and for checks.
  QComboBox *cboSource() const { return m_cboSource; }
  QComboBox *cboDestination() const { return m_cboDestination; }
  QComboBox *cboDictionary() const { return m_cboDictionary; }
  QComboBox *cboWord() const { return m_cboWord; }
  RichTextPane *txtDefinition() const { return m_txtDefinition; }
  RichTextPane *txtAlternatives() const { return m_txtAlternatives; }
  QLabel *lblSeparator() const { return m_lblSeparator; }
  ImageButton *imgButton(int index) const; // 1..5
  int ButtonState(int index) const {
    return static_cast<int>(m_buttonStates.at(static_cast<std::size_t>(index)));
  }
  QMenu *mnuMenu() const { return m_mnuMenu; }
  ResultPanes *Panes() const { return m_panes; }
  // Sets every caption and tooltip again in the interface language.
  void ApplyCaptions();

signals:
  // A lookup came to its end, after its last pane update.
  void lookupEnded(LookupEnd end);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  // LookupView.
  void ShowDefinition(const PaneUpdate &update) override;
  void ShowAlternatives(const PaneUpdate &update) override;
  std::string DefinitionRtf() const override;
  void ShowWord(const std::string &wordUtf8) override;
  void ShowHistory(const std::vector<std::string> &wordsUtf8) override;
  void SearchStarted() override;
  void WordWanted() override;
  void SetBusy(bool busy) override;
  void SelectionChanged() override;
  void Message(const std::string &text) override;
  void LookupEnded(const LookupEnding &ending) override { emit lookupEnded(ending.End); }

  void buildControls();
  void buildMenu();
  void showLanguages(QComboBox *combo, const DictionarySelection::LanguageBox &box);
  void showDictionaries();
  std::string wordText() const;
  void ApplyPaneFonts();
  void Relayout();
  static void showPane(RichTextPane *pane, const PaneUpdate &update);

  void SetButtonState(Button button, ButtonLook look);
  ButtonLook &stateOf(Button button) { return m_buttonStates[static_cast<std::size_t>(button)]; }
  ImageButton *buttonOf(Button button) const {
    return m_imgButton[static_cast<std::size_t>(button)];
  }
  void buttonClicked(Button button);
  bool buttonEvent(Button button, QEvent *event);
  void buttonTimerTick();
  void openSite();
  void toggleAlternatives();
  bool keyPressed(QObject *receiver, class QKeyEvent *event);
  bool separatorEvent(QEvent *event);
  void firstExposed();

  LookupSession m_session;
  const CatalogueData &m_catalogue;
  PaneAppearance m_appearance;
  std::function<void(const QString &)> m_message;
  std::function<void(const QString &)> m_openUrl;
  std::function<void()> m_openAbout;
  std::function<void()> m_openConfigure;
  std::function<void(const FindTarget &)> m_openFind;

  QComboBox *m_cboSource = nullptr;
  QComboBox *m_cboDestination = nullptr;
  QComboBox *m_cboDictionary = nullptr;
  QComboBox *m_cboWord = nullptr;
  RichTextPane *m_txtDefinition = nullptr;
  RichTextPane *m_txtAlternatives = nullptr;
  QLabel *m_lblSeparator = nullptr;
  ResultPanes *m_panes = nullptr;
  std::array<ImageButton *, 6> m_imgButton{}; // 1..5
  std::array<ButtonLook, 6> m_buttonStates{};
  QTimer *m_followUpTimer = nullptr;
  QTimer *m_tmrButtons = nullptr;
  QPoint m_savedCursor;
  QMenu *m_mnuMenu = nullptr;
  QMenu *m_mnuEdit = nullptr;
  QAction *m_mnuExit = nullptr;
  QAction *m_mnuQuickSwitch = nullptr;
  QAction *m_mnuClear = nullptr;
  QAction *m_mnuFind = nullptr;
  QAction *m_mnuCopyDefinition1 = nullptr;
  QAction *m_mnuConfigure = nullptr;
  QAction *m_mnuAbout = nullptr;

  std::vector<std::function<void()>> m_firstExposedActions;
  bool m_firstExposeDone = false;
  bool m_watchingExpose = false;

  std::string m_shownPair; // the pair whose dictionaries the dictionary box lists
  bool m_busy = false;
  bool m_exiting = false;
  bool m_altAlone = false;
  bool m_separatorDragging = false;
  int m_separatorGrab = 0;
  int m_alternativesWidth = 170;
};
