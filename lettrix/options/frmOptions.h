#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "locale/SoundEvents.h"
#include "net/BeaconIP.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsBoard;
class clsDictionary;
class clsGameOptions;
class frmScanPorts;

// The modal dialog in which the user edits the game's options. It also picks
// and loads the dictionary, chooses a sound for each game event, and opens the
// cube configuration, the port scan and the publishing-service account. OK
// checks the port and stores everything; Cancel stores nothing (the cube and
// account dialogs store at once, so their changes stay).
class frmOptions final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmOptions)

public:
  // What the dialog needs besides the game objects; every field has a
  // working default, tests hand in their own.
  struct Setup {
    // Where the dictionaries are listed; empty means this program's folder.
    QString programFolder;
    // The events offered in the sound lists; unset means the installed theme.
    std::optional<std::vector<clsEventEntry>> soundEvents;
    // Plays a sound event for the play buttons; unset means the desktop's.
    std::function<void(const QString &)> playSound;
    // Shows a message box text; unset means a real message box.
    std::function<void(const QString &)> showMessage;
    // Asks for the definitions program; nothing when the user cancelled.
    // Unset means the file dialog.
    std::function<std::optional<QString>()> chooseProgram;
  };

  // Dict and Board may be null: nothing is loaded then, and the cube
  // configuration stays disabled.
  frmOptions(clsGameOptions &GameOptions, clsDictionary *Dict, clsBoard *Board, Setup setup,
             QWidget *parent = nullptr);
  ~frmOptions() override;

  // While a game runs the settings that travel with a game are locked.
  void SetGameInProgress(bool inProgress);

  // The command text of a chosen program: quoted when it holds a blank or a
  // quote, so it still splits into program and arguments.
  static QString QuoteProgramPath(const QString &path);

  // Set by the main window when a chat message arrives while the dialog is
  // open; the chat window is shown once it closes.
  bool ShowChatOnUnload = false;

  QGroupBox *fraMultiplayer = nullptr;
  QLineEdit *txtNickname = nullptr;
  QLineEdit *txtServerPort = nullptr;
  QLineEdit *txtLocalIP = nullptr;
  QPushButton *cmdCheck = nullptr;
  QCheckBox *chkUseBeaconIP = nullptr;
  QPushButton *cmdBeaconIP = nullptr;
  QComboBox *cboLanguage = nullptr;
  QComboBox *cboDictionary = nullptr;
  QComboBox *cboGameDuration = nullptr;
  QCheckBox *chkShowMasked = nullptr;
  QCheckBox *chkShowSolver = nullptr;
  QCheckBox *chkUniqueWords = nullptr;
  QCheckBox *chkStatistics = nullptr;
  QPushButton *cmdCubeConfiguration = nullptr;
  QCheckBox *chkTournament = nullptr;
  QLabel *lblScoreLimit = nullptr;
  QLineEdit *txtScoreLimit = nullptr;
  QLineEdit *txtDictionary = nullptr;
  QPushButton *cmdBrowse = nullptr;
  std::array<QComboBox *, 10> cboSound{};
  std::array<QPushButton *, 10> cmdPlay{};
  QCheckBox *chkNoSound = nullptr;
  QPushButton *cmdOK = nullptr;
  QPushButton *cmdCancel = nullptr;

  // The port scan window, created on first use.
  frmScanPorts *ScanPorts() const { return m_scan; }
  // Opens the port scan window in scanning and automatic mode; modal unless
  // told otherwise (tests).
  void OpenScanPorts(bool modal = true);
  // The account dialog of the publishing service.
  void OpenBeaconIP();
  const BeaconService &Service() const { return m_service; }
  const std::vector<clsEventEntry> &SoundEvents() const { return m_soundEvents; }

public slots:
  void done(int result) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void CreateControls();
  void LoadValues();
  void FillDictionaryList();
  void FillSoundLists();
  void UpdateTournamentEnabling();
  void UpdateSoundEnabling();
  void Browse();
  void Confirm();
  void Tell(const QString &text);

  clsGameOptions &m_options;
  clsDictionary *m_dict = nullptr;
  clsBoard *m_board = nullptr;
  Setup m_setup;
  BeaconService m_service;
  // The events of the sound lists, the empty entry last.
  std::vector<clsEventEntry> m_soundEvents;
  frmScanPorts *m_scan = nullptr;
};
