#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/clsWebPageOptions.h"
#include "processing/PageProcessing.h"

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QTimer;
struct CatalogueData;
class LookupRequestSink;
class DictionaryLookup;
struct DictAnswer;
class RichTextPane;
class ImageButton;

// Background colour and font of both result panes.
struct PaneAppearance {
  std::uint32_t BackColor = 0xE1FFF9; // 0x00BBGGRR
  std::string FontName = "Lucida Sans Unicode";
  int FontSize = 8;
};

// The lookup tool's main window and its controller: source, destination and dictionary boxes
// kept consistent with the catalogue, the word box with the recent words, the definition and
// alternatives panes with the separator between them, the five image buttons, the keys the
// window sees before its controls and the main menu. A lookup becomes one OpenURL call on the
// request sink; the client's events come back through StatusChange, UpdateProgress and
// ConnectionError.
class frmMain final : public QMainWindow {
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

  void SetRequestSink(LookupRequestSink *sink) { m_sink = sink; }
  // Where the dictionaries of the dictd format are asked; without it their lookups do nothing.
  void SetDictionaryLookup(DictionaryLookup *lookup);
  void SetPaneAppearance(const PaneAppearance &appearance) { m_appearance = appearance; }
  // Message boxes and the browser go through these, so tests can watch them.
  void SetMessageHandler(std::function<void(const QString &)> handler);
  void SetUrlOpener(std::function<void(const QString &)> opener);
  // Opens the About box; without one the menu item stays disabled.
  void SetAboutOpener(std::function<void()> opener);
  // The configuration and find dialogs; without an opener their commands stay disabled.
  void SetConfigureOpener(std::function<void()> opener);
  void SetFindOpener(std::function<void()> opener);

  // Controller entry points.
  void SearchWord();
  void SetSourceDestination(const std::string &src, const std::string &dest);
  void UpdateDictionaries();
  void FollowLink(const std::string &address);
  void ShowMainMenu();
  void UpdateProperties();
  void ShowQuickSwitch();
  // Selects source, destination and dictionary of a three-digit code and looks the word up.
  void SwitchToCode(int code);
  // Arms the one-shot follow-up timer (the page processing calls this).
  void ArmFollowUp();
  void ClearDefinition();
  void ResetAlternatives();
  bool AlternativesAreLinks() const;
  // Quit: ends the program for real.
  void Quit();

  // The HTTP client's events.
  void StatusChange(const QString &NewStatus);
  void UpdateProgress(int Percent);
  void ConnectionError(const QString &Desc);
  // A page arrived: it is converted and processed, and the outcome shown.
  void DocumentReceived(const std::string &Result);
  // A dictionary of the dictd format answered.
  void DictAnswerReceived(const DictAnswer &Answer);

  // Current selection.
  const std::string &CurrentPair() const { return m_currentPair; }
  const clsWebPageOptions *CurrentDictionary() const { return m_currentDictionary; }
  clsPageState &PageState() { return m_page; }
  std::string RtfPrologue() const { return m_rtfPrologue; }
  std::string RtfEpilogue() const { return m_rtfEpilogue; }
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
  int ButtonState(int index) const { return m_buttonStates.at(static_cast<std::size_t>(index)); }
  QMenu *mnuMenu() const { return m_mnuMenu; }
  // Sets every caption and tooltip again in the interface language.
  void ApplyCaptions();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void buildControls();
  void buildMenu();
  void FillLanguageCombo(QComboBox *combo, const std::vector<std::string> *allowed,
                         std::string &selectKey);
  void sourceChosen();
  void destinationChosen();
  void dictionaryChosen();
  void UpdatePair();
  void RecordHistory();
  std::string EncodedWord() const;
  void followUpTimer();
  void ApplyPaneFonts();
  void BuildRtfEnvelope();
  void Relayout();
  std::string keyOf(const QComboBox *combo) const;
  std::string wordBytes() const;
  void busy(bool on);
  // A failed lookup: the message in bold red in the definition pane.
  void showFailure(const std::string &message);
  void showNoAddress();
  // A dictionary whose publisher is gone: says so and offers the pair's other dictionaries.
  void showUnavailable();
  // After a failed web lookup: the pair's offline dictionaries that are installed, as links.
  void offerOfflineDictionaries();
  void applyOutcome(const PageOutcome &outcome);

  // Buttons.
  void SetButtonState(int index, int state);
  void buttonClicked(int index);
  bool buttonEvent(int index, QEvent *event);
  void buttonTimerTick();
  void openSite();
  void toggleAlternatives();
  void switchDirection();
  // Keys.
  bool keyPressed(QObject *receiver, class QKeyEvent *event);
  bool separatorEvent(QEvent *event);
  void copyDefinition();

  const CatalogueData &m_catalogue;
  LookupRequestSink *m_sink = nullptr;
  DictionaryLookup *m_dictionaries = nullptr;
  PaneAppearance m_appearance;
  std::function<void(const QString &)> m_message;
  std::function<void(const QString &)> m_openUrl;
  std::function<void()> m_openAbout;
  std::function<void()> m_openConfigure;
  std::function<void()> m_openFind;

  QComboBox *m_cboSource = nullptr;
  QComboBox *m_cboDestination = nullptr;
  QComboBox *m_cboDictionary = nullptr;
  QComboBox *m_cboWord = nullptr;
  RichTextPane *m_txtDefinition = nullptr;
  RichTextPane *m_txtAlternatives = nullptr;
  QLabel *m_lblSeparator = nullptr;
  std::array<ImageButton *, 6> m_imgButton{}; // 1..5
  std::array<int, 6> m_buttonStates{};
  QTimer *m_timer1 = nullptr;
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

  std::string m_currentPair;
  const clsWebPageOptions *m_currentDictionary = nullptr;
  std::string m_lastSourceKey;
  std::string m_lastDestinationKey;
  std::string m_loadedPair;
  int m_selectedAlternative = -1;
  QPointer<RichTextPane> m_lastFocus;
  bool m_findWindowVisible = false;
  clsPageState m_page;
  std::string m_rtfPrologue;
  std::string m_rtfEpilogue;
  bool m_busy = false;
  bool m_exiting = false;
  bool m_altAlone = false;
  bool m_separatorDragging = false;
  int m_separatorGrab = 0;
  int m_alternativesWidth = 170;
};
