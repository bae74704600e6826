/*
 * Builds, fills and runs the options dialog over a clsGameOptions object. The constructor fills
 * unset Setup fields with defaults, creates the controls, copies the stored values into them, then
 * sets which controls are enabled and applies every caption from the string table by tag. The
 * sound lists and play buttons index m_soundEvents, whose order matches the entries of every sound
 * list. Confirm checks the port, tries to load the chosen dictionary and writes every field back
 * before accepting. The beacon account button writes its credentials into the options as soon as
 * that dialog closes, before OK or Cancel. done stops any port scan window whichever way the
 * dialog closes.
 */
#include "options/frmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include "board/frmCubeConfiguration.h"
#include "common/ProgramFolders.h"
#include "dictionary/clsDictionary.h"
#include "locale/LangStrings.h"
#include "locale/TagCaptions.h"
#include "net/HostJoin.h"
#include "net/frmBeaconIP.h"
#include "net/frmScanPorts.h"
#include "options/OptionRules.h"
#include "options/clsGameOptions.h"
#include "ui/ScreenLayout.h"

namespace {

using LettrixLang::LoadLangString;

// Indexes cboSound and cmdPlay, whose arrays hold 10 entries, so this count must stay within 10.
constexpr int kSoundRows = clsGameOptions::kSoundCount;

// Captions come from the string table by each control's id.
template <typename Widget> Widget *tagged(Widget *widget, int id, const char *name) {
  // ApplyTagCaptions reads this property later to set the caption; the object name is what
  // findChild looks the widget up by.
  widget->setProperty(LettrixLang::kTagProperty, id);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The caption has no text until ApplyTagCaptions runs; the buddy makes the caption's accelerator
// move focus to that field.
QLabel *label(QWidget *parent, int id, QWidget *buddy) {
  auto *caption = new QLabel(parent);
  caption->setProperty(LettrixLang::kTagProperty, id);
  caption->setBuddy(buddy);
  return caption;
}

// A field for a number of the range: digits only, and no more of them than
// its largest value has.
QLineEdit *digitsField(QWidget *parent, const char *name, const OptionRules::IntRange &range) {
  auto *field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  // The length is the digit count of Max: a Max of 65535 allows five characters. The range itself
  // is not checked here; Confirm and OrDefault check it.
  field->setMaxLength(static_cast<int>(QString::number(range.Max).size()));
  // Only digits get in; anything else typed or pasted is ignored.
  field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  // The validator is parented to the field, so it is deleted with the field.
  return field;
}

} // namespace

// Every control exists only after CreateControls, so the constructor's steps must stay in this
// order.
frmOptions::frmOptions(clsGameOptions &GameOptions, clsDictionary *Dict, clsBoard *Board,
                       Setup setup, QWidget *parent)
    : QDialog(parent), m_options(GameOptions), m_dict(Dict), m_board(Board),
      m_setup(std::move(setup)) {
  // An empty folder is replaced here, so every later use has a real folder.
  if (m_setup.programFolder.isEmpty())
    m_setup.programFolder = ProgramFolders::programFolder();
  if (!m_setup.playSound)
    m_setup.playSound = LettrixSound::DesktopSoundPlayer();
  // Its Configured() decides in LoadValues whether the beacon checkbox can be used at all.
  m_service = BeaconService::FromSettings(m_options.Store());
  m_soundEvents = m_setup.soundEvents ? *m_setup.soundEvents : LettrixSound::EnumerateSoundEvents();
  // The default entry added last is the "no sound" choice: FillSoundLists falls back to it and
  // Confirm stores its label.
  m_soundEvents.push_back(clsEventEntry{});
  ShowChatOnUnload = false;

  CreateControls();
  LoadValues();
  // setChecked in LoadValues emits toggled only when the state changes, so the enabling is also
  // set here once for the unchanged case.
  UpdateTournamentEnabling();
  cmdBeaconIP->setEnabled(chkUseBeaconIP->isChecked());
  UpdateSoundEnabling();
  // The menu item's text without its accelerator and ellipsis.
  QString title = LoadLangString(117).remove(QLatin1Char('&'));
  // Every trailing dot is removed, so "Options..." becomes "Options".
  while (title.endsWith(QLatin1Char('.')))
    title.chop(1);
  setWindowTitle(title);
  // This runs last so every tagged widget already exists when the captions are set.
  LettrixLang::ApplyTagCaptions(this);
}

frmOptions::~frmOptions() = default;

// Creates the controls in four group boxes plus the sound box, lays them out and connects their
// signals. The captions stay empty until the constructor applies them.
void frmOptions::CreateControls() {
  fraMultiplayer = tagged(new QGroupBox(this), 50, "fraMultiplayer");
  txtNickname = new QLineEdit(fraMultiplayer);
  txtNickname->setObjectName(QStringLiteral("txtNickname"));
  // A nickname longer than ten characters cannot be typed or pasted.
  txtNickname->setMaxLength(10);
  txtServerPort = digitsField(fraMultiplayer, "txtServerPort", OptionRules::ServerPort);
  txtLocalIP = new QLineEdit(fraMultiplayer);
  txtLocalIP->setObjectName(QStringLiteral("txtLocalIP"));
  // Read-only: LoadValues fills it with the host name and address for the user to see.
  txtLocalIP->setReadOnly(true);
  cmdCheck = tagged(new QPushButton(fraMultiplayer), 81, "cmdCheck");
  // Not auto-default, so Enter in a field still triggers cmdOK, the dialog's only default button.
  cmdCheck->setAutoDefault(false);
  chkUseBeaconIP = tagged(new QCheckBox(fraMultiplayer), 84, "chkUseBeaconIP");
  cmdBeaconIP = tagged(new QPushButton(fraMultiplayer), 85, "cmdBeaconIP");
  cmdBeaconIP->setAutoDefault(false);
  {
    auto *grid = new QGridLayout(fraMultiplayer);
    grid->addWidget(label(fraMultiplayer, 51, txtNickname), 0, 0);
    grid->addWidget(txtNickname, 0, 1);
    grid->addWidget(label(fraMultiplayer, 52, txtServerPort), 1, 0);
    grid->addWidget(txtServerPort, 1, 1);
    grid->addWidget(cmdCheck, 1, 2);
    grid->addWidget(label(fraMultiplayer, 53, txtLocalIP), 2, 0);
    grid->addWidget(txtLocalIP, 2, 1, 1, 2);
    grid->addWidget(chkUseBeaconIP, 3, 0, 1, 2);
    grid->addWidget(cmdBeaconIP, 3, 2);
  }

  auto *fraGame = tagged(new QGroupBox(this), 54, "fraGame");
  cboLanguage = new QComboBox(fraGame);
  cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
  // The order is the language number: LoadValues selects entry offset / 1000, and Confirm passes
  // the entry index as the language.
  cboLanguage->addItems(
      {QStringLiteral("Español"), QStringLiteral("English"), QStringLiteral("Italiano")});
  cboDictionary = new QComboBox(fraGame);
  cboDictionary->setObjectName(QStringLiteral("cboDictionary"));
  cboDictionary->setEditable(true);
  // Typed names are not added to the list; Confirm reads them from currentText.
  cboDictionary->setInsertPolicy(QComboBox::NoInsert);
  // Holds one entry per minute from Duration.Min to Duration.Max: string 92 for one minute,
  // otherwise string 93 with |1 replaced by the count.
  cboGameDuration = new QComboBox(fraGame);
  cboGameDuration->setObjectName(QStringLiteral("cboGameDuration"));
  // Entry i is i + Min minutes.
  for (int minutes = OptionRules::Duration.Min; minutes <= OptionRules::Duration.Max; ++minutes)
    cboGameDuration->addItem(
        minutes == 1 ? LoadLangString(92)
                     : LoadLangString(93, {{QStringLiteral("|1"), QString::number(minutes)}}));
  chkShowMasked = tagged(new QCheckBox(fraGame), 57, "chkShowMasked");
  chkShowSolver = tagged(new QCheckBox(fraGame), 58, "chkShowSolver");
  chkUniqueWords = tagged(new QCheckBox(fraGame), 59, "chkUniqueWords");
  chkStatistics = tagged(new QCheckBox(fraGame), 60, "chkStatistics");
  cmdCubeConfiguration = tagged(new QPushButton(fraGame), 61, "cmdCubeConfiguration");
  cmdCubeConfiguration->setAutoDefault(false);
  // Without a board the button stays disabled, and its handler also returns early.
  cmdCubeConfiguration->setEnabled(m_board != nullptr);
  {
    auto *grid = new QGridLayout(fraGame);
    grid->addWidget(label(fraGame, 82, cboLanguage), 0, 0);
    grid->addWidget(cboLanguage, 0, 1);
    grid->addWidget(label(fraGame, 55, cboDictionary), 1, 0);
    grid->addWidget(cboDictionary, 1, 1);
    grid->addWidget(label(fraGame, 56, cboGameDuration), 2, 0);
    grid->addWidget(cboGameDuration, 2, 1);
    grid->addWidget(chkShowMasked, 3, 0, 1, 2);
    grid->addWidget(chkShowSolver, 4, 0, 1, 2);
    grid->addWidget(chkUniqueWords, 5, 0, 1, 2);
    grid->addWidget(chkStatistics, 6, 0, 1, 2);
    grid->addWidget(cmdCubeConfiguration, 7, 0, 1, 2);
  }

  auto *fraTournament = tagged(new QGroupBox(this), 62, "fraTournament");
  chkTournament = tagged(new QCheckBox(fraTournament), 63, "chkTournament");
  txtScoreLimit = digitsField(fraTournament, "txtScoreLimit", OptionRules::ScoreLimit);
  txtScoreLimit->setAlignment(Qt::AlignRight);
  // Lets eventFilter see this field lose focus.
  txtScoreLimit->installEventFilter(this);
  // Kept as a member so tournament changes and SetGameInProgress enable or disable the caption
  // together with the field.
  lblScoreLimit = label(fraTournament, 64, txtScoreLimit);
  lblScoreLimit->setObjectName(QStringLiteral("lblScoreLimit"));
  {
    auto *grid = new QGridLayout(fraTournament);
    grid->addWidget(chkTournament, 0, 0, 1, 2);
    grid->addWidget(lblScoreLimit, 1, 0);
    grid->addWidget(txtScoreLimit, 1, 1);
  }

  auto *fraDefinitions = tagged(new QGroupBox(this), 65, "fraDefinitions");
  txtDictionary = new QLineEdit(fraDefinitions);
  txtDictionary->setObjectName(QStringLiteral("txtDictionary"));
  cmdBrowse = new QPushButton(QStringLiteral("..."), fraDefinitions);
  cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
  cmdBrowse->setAutoDefault(false);
  {
    auto *grid = new QGridLayout(fraDefinitions);
    grid->addWidget(label(fraDefinitions, 66, txtDictionary), 0, 0);
    grid->addWidget(txtDictionary, 0, 1);
    grid->addWidget(cmdBrowse, 0, 2);
  }

  auto *fraSound = tagged(new QGroupBox(this), 67, "fraSound");
  {
    auto *grid = new QGridLayout(fraSound);
    // One play icon serves every button.
    const QIcon play = style()->standardIcon(QStyle::SP_MediaPlay);
    for (int i = 0; i < kSoundRows; ++i) {
      auto *list = new QComboBox(fraSound);
      list->setObjectName(QStringLiteral("cboSound%1").arg(i));
      auto *button = new QPushButton(play, QString(), fraSound);
      button->setObjectName(QStringLiteral("cmdPlay%1").arg(i));
      button->setAutoDefault(false);
      cboSound[static_cast<std::size_t>(i)] = list;
      cmdPlay[static_cast<std::size_t>(i)] = button;
      // Rows 0 to 4 fill grid columns 0 to 2, rows 5 to 9 columns 3 to 5: i = 7 goes to grid row
      // 2, columns 3, 4 and 5, with caption 75.
      const int column = (i / 5) * 3;
      grid->addWidget(label(fraSound, 68 + i, list), i % 5, column);
      grid->addWidget(list, i % 5, column + 1);
      grid->addWidget(button, i % 5, column + 2);
      // The list's entries were built from m_soundEvents in the same order, so its index picks the
      // event.
      connect(button, &QPushButton::clicked, this, [this, list] {
        // Played whether or not sound is on: the user asked to hear it.
        const int index = list->currentIndex();
        // The index is -1 while the list is empty, so it is bounds-checked first.
        if (index >= 0 && static_cast<std::size_t>(index) < m_soundEvents.size())
          m_setup.playSound(m_soundEvents[static_cast<std::size_t>(index)].EventLabel);
      });
    }
    chkNoSound = tagged(new QCheckBox(fraSound), 78, "chkNoSound");
    // Row 5, spanning all six columns, below both sound columns.
    grid->addWidget(chkNoSound, 5, 0, 1, 6);
  }

  cmdOK = tagged(new QPushButton(this), 79, "cmdOK");
  // The default button: Enter anywhere in the dialog runs Confirm.
  cmdOK->setDefault(true);
  cmdCancel = tagged(new QPushButton(this), 80, "cmdCancel");
  cmdCancel->setAutoDefault(false);

  auto *columns = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  left->addWidget(fraMultiplayer);
  left->addWidget(fraTournament);
  left->addWidget(fraDefinitions);
  left->addStretch();
  columns->addLayout(left);
  columns->addWidget(fraGame);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto *outer = new QVBoxLayout(this);
  outer->addLayout(columns);
  outer->addWidget(fraSound);
  outer->addLayout(buttons);

  // These connections keep the enabling in step with the checkboxes after LoadValues.
  connect(chkTournament, &QCheckBox::toggled, this, &frmOptions::UpdateTournamentEnabling);
  connect(chkUseBeaconIP, &QCheckBox::toggled, cmdBeaconIP, &QPushButton::setEnabled);
  connect(chkNoSound, &QCheckBox::toggled, this, &frmOptions::UpdateSoundEnabling);
  connect(cmdBrowse, &QPushButton::clicked, this, &frmOptions::Browse);
  connect(cmdBeaconIP, &QPushButton::clicked, this, &frmOptions::OpenBeaconIP);
  // The Check button always opens the scan window modally.
  connect(cmdCheck, &QPushButton::clicked, this, [this] { OpenScanPorts(true); });
  connect(cmdCubeConfiguration, &QPushButton::clicked, this, [this] {
    if (m_board == nullptr)
      return;
    // The cube dialog gets m_options itself, so this dialog's Cancel does not undo what it writes.
    frmCubeConfiguration cubes(m_options, *m_board, this);
    cubes.exec();
  });
  // Confirm, not accept: the dialog only closes once the port passes the check.
  connect(cmdOK, &QPushButton::clicked, this, &frmOptions::Confirm);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies the stored options into the controls. Ranged values pass through their rule's OrDefault
// first.
void frmOptions::LoadValues() {
  txtNickname->setText(m_options.NickName);
  txtServerPort->setText(QString::number(m_options.ServerPort));
  chkShowMasked->setChecked(m_options.MaskedWords);
  chkShowSolver->setChecked(m_options.ShowSolver);
  chkUniqueWords->setChecked(m_options.ScoreUniqueWords);
  chkStatistics->setChecked(m_options.ExtStatistics);
  // The entry index is the stored duration after OrDefault, minus Min: with Min 1, a stored 3
  // selects entry 2.
  cboGameDuration->setCurrentIndex(OptionRules::Duration.OrDefault(m_options.Duration) -
                                   OptionRules::Duration.Min);
  // Only a stored 1 counts as tournament mode.
  chkTournament->setChecked(m_options.TournamentMode == 1);
  txtScoreLimit->setText(QString::number(OptionRules::ScoreLimit.OrDefault(m_options.ScoreLimit)));
  txtDictionary->setText(m_options.DefinitionsApp);
  const std::int32_t offset = LettrixLang::LangOffset();
  // kNone leaves no entry selected, and Confirm then leaves the language as it is.
  cboLanguage->setCurrentIndex(offset == LettrixLang::kNone ? -1 : offset / 1000);
  // Shown as the host name, a slash, then the local address.
  txtLocalIP->setText(QHostInfo::localHostName() + QLatin1Char('/') + HostJoin::LocalIpAddress());

  chkUseBeaconIP->setChecked(m_options.UseBeaconIP);
  if (!m_service.Configured()) {
    // Without the service's host names there is nothing to publish to.
    chkUseBeaconIP->setEnabled(false);
    chkUseBeaconIP->setToolTip(LoadLangString(91));
  }
  FillDictionaryList();
  FillSoundLists();
  // The checkbox means "no sound", so it is the inverse of SoundActive.
  chkNoSound->setChecked(!m_options.SoundActive);
}

// Lists the dictionary names found on the data search path and selects the stored one. A name that
// is not found leaves the edit text blank.
void frmOptions::FillDictionaryList() {
  cboDictionary->clear();
  QSet<QString> listed;
  for (const QString &folder :
       ProgramFolders::dataSearchPath(QStringLiteral("lettrix"), m_setup.programFolder)) {
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.lex")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
      // Drops the four characters of the extension: "spanish.lex" becomes "spanish".
      const QString name = file.left(file.size() - 4);
      // The first folder holding a name is the one loaded, so it is listed once.
      if (!listed.contains(name)) {
        listed.insert(name);
        cboDictionary->addItem(name);
      }
    }
  }
  int selected = -1;
  for (int i = 0; i < cboDictionary->count(); ++i) {
    // The first name that matches regardless of case is selected.
    if (cboDictionary->itemText(i).compare(m_options.Dictionary, Qt::CaseInsensitive) == 0) {
      selected = i;
      break;
    }
  }
  cboDictionary->setCurrentIndex(selected);
  if (selected < 0)
    cboDictionary->setEditText(QString());
}

// Fills every sound list with the same events and selects each row's stored event.
void frmOptions::FillSoundLists() {
  for (int i = 0; i < kSoundRows; ++i) {
    QComboBox *list = cboSound[static_cast<std::size_t>(i)];
    list->clear();
    // Every list gets every entry, the trailing default entry included.
    for (const clsEventEntry &entry : m_soundEvents)
      list->addItem(entry.EventDescription);
    const QString wanted = m_options.Sound(i);
    // The last entry with that label; the empty last entry when none has it.
    int selected = static_cast<int>(m_soundEvents.size()) - 1;
    // The default entry is skipped, and a later match overrides an earlier one: with labels a, b,
    // a, the default, a wanted "a" selects entry 2.
    for (int e = 0; e + 1 < static_cast<int>(m_soundEvents.size()); ++e) {
      if (m_soundEvents[static_cast<std::size_t>(e)].EventLabel == wanted)
        selected = e;
    }
    // An empty stored label always selects the default entry, even when an earlier entry also has
    // an empty label.
    if (wanted.isEmpty())
      selected = static_cast<int>(m_soundEvents.size()) - 1;
    list->setCurrentIndex(selected);
  }
}

// Enables the score limit and its caption only while tournament mode is checked.
void frmOptions::UpdateTournamentEnabling() {
  // After SetGameInProgress(true) has disabled the checkbox, a change of its state does not
  // re-enable the score limit.
  if (!chkTournament->isEnabled())
    return;
  const bool on = chkTournament->isChecked();
  lblScoreLimit->setEnabled(on);
  txtScoreLimit->setEnabled(on);
}

// With "no sound" checked, every sound list and play button is disabled; unchecking enables them
// all again.
void frmOptions::UpdateSoundEnabling() {
  const bool on = !chkNoSound->isChecked();
  for (int i = 0; i < kSoundRows; ++i) {
    cboSound[static_cast<std::size_t>(i)]->setEnabled(on);
    cmdPlay[static_cast<std::size_t>(i)]->setEnabled(on);
  }
}

// Passing false re-enables only the masked-words box and the duration list; the other four
// controls stay as they were.
void frmOptions::SetGameInProgress(bool inProgress) {
  chkShowMasked->setEnabled(!inProgress);
  cboGameDuration->setEnabled(!inProgress);
  if (inProgress) {
    chkUniqueWords->setEnabled(false);
    chkTournament->setEnabled(false);
    txtScoreLimit->setEnabled(false);
    lblScoreLimit->setEnabled(false);
  }
}

// Worked example: a b becomes "a b", and a"b becomes "a"""b": each quote is tripled, then the
// whole path is wrapped in quotes.
QString frmOptions::QuoteProgramPath(const QString &path) {
  // A path with no blank, quote or tab is returned unchanged.
  if (!path.contains(QLatin1Char(' ')) && !path.contains(QLatin1Char('"')) &&
      !path.contains(QLatin1Char('\t')))
    return path;
  // Inside quotes a literal quote is written as three (QProcess::splitCommand).
  QString inner = path;
  inner.replace(QLatin1String("\""), QLatin1String("\"\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Sets the definitions command from a program the user picks, quoted by QuoteProgramPath.
void frmOptions::Browse() {
  std::optional<QString> chosen;
  if (m_setup.chooseProgram) {
    // A chooser given in Setup replaces the file dialog entirely.
    chosen = m_setup.chooseProgram();
  } else {
    QFileDialog dialog(this, LoadLangString(144));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString executables = LoadLangString(145);
    dialog.setNameFilters({executables, LoadLangString(146)});
    dialog.selectNameFilter(executables);
    // Folders are always shown; under the executables filter, files must also be executable to be
    // listed.
    const auto applyFilter = [&dialog, executables](const QString &filter) {
      QDir::Filters shown = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot;
      if (filter == executables)
        shown |= QDir::Executable;
      dialog.setFilter(shown);
    };
    applyFilter(executables);
    // Reapplied whenever the user switches filter, so the listing follows the choice.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, applyFilter);
    // Only the first selected file is used.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().front();
  }
  // A cancelled choice keeps the command that was there.
  if (chosen && !chosen->isEmpty())
    txtDictionary->setText(QuoteProgramPath(*chosen));
}

// Edits the publishing-service account in its own modal dialog.
void frmOptions::OpenBeaconIP() {
  frmBeaconIP account(this);
  account.SetService(m_service);
  account.txtUser->setText(m_options.BeaconIPUser);
  account.txtPwd->setText(m_options.BeaconIPPwd);
  account.exec();
  // The credentials go into m_options at once, so a later Cancel of this dialog keeps them.
  if (!account.Cancel) {
    m_options.BeaconIPUser = account.txtUser->text();
    m_options.BeaconIPPwd = account.txtPwd->text();
  }
}

// The window is created once, parented to this dialog, and reused on every later call.
void frmOptions::OpenScanPorts(bool modal) {
  if (m_scan == nullptr)
    m_scan = new frmScanPorts(this);
  // Both flags are set again on every open, since done clears AutoScan.
  m_scan->Scanning = true;
  m_scan->AutoScan = true;
  if (modal)
    m_scan->exec();
  else
    m_scan->show();
}

// On leaving the score field, any text that reads as zero is replaced by "0": an empty field, "00"
// and "000" all become "0".
bool frmOptions::eventFilter(QObject *watched, QEvent *event) {
  if (watched == txtScoreLimit && event->type() == QEvent::FocusOut) {
    if (txtScoreLimit->text().toInt() == 0)
      txtScoreLimit->setText(QStringLiteral("0"));
  }
  // The event always goes on to the base class; this filter never consumes it.
  return QDialog::eventFilter(watched, event);
}

// Shows text through the Setup callback when one is given, otherwise in a warning box.
void frmOptions::Tell(const QString &text) {
  if (m_setup.showMessage)
    m_setup.showMessage(text);
  else
    QMessageBox::warning(this, LoadLangString(2), text);
}

// Checks the port, then stores every control's value into m_options and accepts.
void frmOptions::Confirm() {
  bool portOk = false;
  // Empty or non-numeric text makes portOk false.
  const int port = txtServerPort->text().toInt(&portOk);
  if (!portOk || !OptionRules::ServerPort.Contains(port)) {
    Tell(LoadLangString(83));
    // Nothing has been stored yet, and the dialog stays open.
    return;
  }
  m_options.NickName = txtNickname->text();
  m_options.ServerPort = port;
  m_options.ShowSolver = chkShowSolver->isChecked();
  m_options.MaskedWords = chkShowMasked->isChecked();
  m_options.ExtStatistics = chkStatistics->isChecked();

  const QString dictionary = cboDictionary->currentText();
  // An empty name is tried like any other and reported as missing.
  const bool acceptableName = dictionary.isEmpty() || clsGameOptions::IsDictionaryName(dictionary);
  if (!acceptableName) {
    // Only names on the data search path and absolute paths are taken; the
    // dictionary in use stays loaded and named.
    Tell(LoadLangString(142));
  } else if (m_dict != nullptr) {
    // A name with no file found falls back to programFolder/name.lex: "english" becomes
    // <programFolder>/english.lex.
    QString path = clsGameOptions::DictionaryFilePath(dictionary, m_setup.programFolder);
    if (path.isEmpty())
      path = QDir(m_setup.programFolder).filePath(dictionary + QStringLiteral(".lex"));
    // A non-zero result is a failed load; LastLoadError picks the message, with read errors and
    // damaged files reported in the dictionary's own text.
    if (m_dict->LoadCheckedDictionary(QFile::encodeName(path).toStdString()) != 0) {
      switch (m_dict->LastLoadError()) {
      case clsDictionary::LoadError::None:
      case clsDictionary::LoadError::Missing: Tell(LoadLangString(142)); break;
      case clsDictionary::LoadError::ReadError:
      case clsDictionary::LoadError::Damaged:
        Tell(QString::fromLocal8Bit(m_dict->LastLoadErrorText()));
        break;
      }
    }
  }
  // A missing file has been reported; its name is kept all the same.
  if (acceptableName)
    m_options.Dictionary = dictionary;

  // The entry index plus Min is the minute count; with no entry selected (-1) it is Min - 1, which
  // is passed to OrDefault.
  m_options.Duration = static_cast<std::int16_t>(
      OptionRules::Duration.OrDefault(cboGameDuration->currentIndex() + OptionRules::Duration.Min));
  for (int i = 0; i < kSoundRows; ++i) {
    const int index = cboSound[static_cast<std::size_t>(i)]->currentIndex();
    // A list with no selection stores an empty label.
    m_options.SetSound(i, index >= 0 && static_cast<std::size_t>(index) < m_soundEvents.size()
                              ? m_soundEvents[static_cast<std::size_t>(index)].EventLabel
                              : QString());
  }
  m_options.SoundActive = !chkNoSound->isChecked();
  m_options.TournamentMode = chkTournament->isChecked() ? 1 : 0;
  // The language is written to the store only when an entry is selected, with its index as the
  // language number.
  if (cboLanguage->currentIndex() >= 0)
    LettrixLang::SetLanguage(QString::number(cboLanguage->currentIndex()), m_options.Store());
  // The text's toInt value, which is 0 for empty text, goes through OrDefault.
  m_options.ScoreLimit = OptionRules::ScoreLimit.OrDefault(txtScoreLimit->text().toInt());
  m_options.DefinitionsApp = txtDictionary->text();
  m_options.UseBeaconIP = chkUseBeaconIP->isChecked();
  // Accepted only after every field has been stored.
  accept();
}

// accept, reject and closing the window all end here, so the scan window is stopped whichever way
// the dialog closes.
void frmOptions::done(int result) {
  if (m_scan != nullptr) {
    m_scan->AutoScan = false;
    m_scan->Stop();
    m_scan->close();
  }
  QDialog::done(result);
}

// Centres on the main window only once the base class has handled the show, and only when there is
// a parent.
void frmOptions::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (QWidget *owner = parentWidget())
    CenterOnMainForm(this, owner->window());
}
