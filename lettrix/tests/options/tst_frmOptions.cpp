/*
 * Tests the options dialog against real game options, a real dictionary and real files in one
 * temporary program folder. initTestCase writes two word lists, Alpha and Beta, once. init gives
 * each test a fresh settings file naming Alpha, new clsGameOptions over it, and Alpha loaded into
 * the shared dictionary. Each test opens dialogs through open(), drives their controls, and
 * presses OK or Cancel. It then checks the options object, which words the dictionary knows, the
 * language offset, or the saved settings text. The callbacks handed in record shown messages and
 * played sounds, and return whatever program the test chose.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "board/clsBoard.h"
#include "common/SettingsStore.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"
#include "locale/LangStrings.h"
#include "options/clsGameOptions.h"
#include "options/frmOptions.h"

namespace {

// Each sound list holds these three entries plus an empty last one, four items in all, so index 3
// is the empty choice that soundSelectionRules expects.
const std::vector<clsEventEntry> kEvents = {
    {QStringLiteral("bell"), QStringLiteral("Bell")},
    {QStringLiteral("complete"), QStringLiteral("Complete")},
    // A second entry with a label already listed: the later one is selected.
    {QStringLiteral("bell"), QStringLiteral("Bell (again)")},
};

} // namespace

// The options dialog over real options, a real dictionary and real files in a
// temporary program folder; message boxes, the sound output and the file
// dialog are handed in.
class tst_frmOptions final : public QObject {
  Q_OBJECT

private:
  // Lives as long as the test object, so the .lex files written in initTestCase stay for every
  // test while the settings file is rebuilt in each.
  QTemporaryDir m_folder;
  // Rebuilt in init and dropped in cleanup, so option changes never carry over to the next test.
  std::unique_ptr<clsGameOptions> m_options;
  // Shared by all tests; init reloads Alpha, and pressing OK in the dialog can load another list
  // into it.
  clsDictionary m_dict;
  clsBoard m_board;
  // Filled by the dialog's message callback and cleared in init; tests compare it to learn which
  // warning, if any, was shown.
  QStringList m_messages;
  // Filled by the play-sound callback with the sound name passed, not the label shown in the list.
  QStringList m_played;
  // Answer of the program chooser; left empty, it stands for a cancelled choice, and the
  // definitions field is then left as it was.
  std::optional<QString> m_chosenProgram;

  QString confPath() const { return m_folder.filePath(QStringLiteral("Lettrix.conf")); }

  // Failures here mark the running test failed but return only from this helper, so the caller
  // goes on.
  void writeLex(const QString &name, const char *words) {
    const auto built = LexBuilder::BuildLex(words, LexBuilder::Language::English, "test words");
    QFile file(m_folder.filePath(name + QStringLiteral(".lex")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(built.bytes.data(), static_cast<qint64>(built.bytes.size()));
  }

  // Every call makes a new dialog that reads the options as they are now, so tests set options
  // first and open afterwards. The callbacks capture this test object, so the dialog must not
  // outlive it.
  std::unique_ptr<frmOptions> open() {
    frmOptions::Setup setup;
    setup.programFolder = m_folder.path();
    setup.soundEvents = kEvents;
    setup.playSound = [this](const QString &name) { m_played << name; };
    setup.showMessage = [this](const QString &text) { m_messages << text; };
    setup.chooseProgram = [this] { return m_chosenProgram; };
    return std::make_unique<frmOptions>(*m_options, &m_dict, &m_board, std::move(setup));
  }

  // Every option as the settings file would hold it.
  QString snapshot() {
    // Writing the options out first makes the file hold every current value; an unreadable file
    // gives an empty string.
    m_options->Save();
    QFile file(confPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

private slots:
  void initTestCase() {
    // Expected texts such as "4 minutes" and "Disable sound" are the English ones.
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
    // Alpha holds only fruit and Beta only animals, so APPLE and ZEBRA show which list is loaded.
    writeLex(QStringLiteral("Alpha"), "apple\nbanana\ncherry\ndamson\nelderberry\nfig\ngrape\n"
                                      "kiwi\nlemon\nmango\nnectarine\norange\npapaya\nquince\n");
    writeLex(QStringLiteral("Beta"), "aardvark\nbadger\ncamel\ndonkey\nelephant\nferret\n"
                                     "giraffe\nhyena\nibex\njaguar\nkoala\nllama\nzebra\n");
  }

  void init() {
    // The file is removed and the dictionary name written before clsGameOptions reads it, so each
    // test starts from defaults plus Dictionary=Alpha.
    QFile::remove(confPath());
    SettingsStore store = SettingsStore::atPath(confPath());
    store.setValue(QStringLiteral("Options"), QStringLiteral("Dictionary"),
                   QStringLiteral("Alpha"));
    store.sync();
    m_options = std::make_unique<clsGameOptions>(SettingsStore::atPath(confPath()),
                                                 clsGameOptions::Context{1000, m_folder.path()});
    // A return of zero is taken as a successful load. The path goes through encodeName to get the
    // local file-name bytes.
    QCOMPARE(m_dict.LoadDictionary(QFile::encodeName(m_options->DictionaryPath()).toStdString()),
             std::int16_t(0));
    m_messages.clear();
    m_played.clear();
    m_chosenProgram.reset();
  }

  void cleanup() {
    m_options.reset();
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }

  void opensWithTheOptions() {
    m_options->Duration = 4;
    m_options->NickName = QStringLiteral("Ann");
    // Upper case on purpose, to check that the list finds Alpha regardless of case.
    m_options->Dictionary = QStringLiteral("ALPHA");
    auto dialog = open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(dialog->txtNickname->text(), QStringLiteral("Ann"));
    // No port is stored, so 2375 is the default shown.
    QCOMPARE(dialog->txtServerPort->text(), QStringLiteral("2375"));
    QCOMPARE(dialog->cboGameDuration->count(), 5);
    QCOMPARE(dialog->cboGameDuration->currentText(), QStringLiteral("4 minutes"));
    QCOMPARE(dialog->cboGameDuration->itemText(0), QStringLiteral("1 minute"));
    QCOMPARE(dialog->cboLanguage->currentText(), QStringLiteral("English"));
    QCOMPARE(dialog->fraMultiplayer->title(), QStringLiteral("Multiplayer Options"));
    QCOMPARE(dialog->chkNoSound->text(), QStringLiteral("Disable sound"));
    // The list selects the stored name whatever its case.
    QCOMPARE(dialog->cboDictionary->count(), 2);
    QCOMPARE(dialog->cboDictionary->currentText(), QStringLiteral("Alpha"));
    QVERIFY(dialog->txtLocalIP->isReadOnly());
    QVERIFY(dialog->txtLocalIP->text().contains(QLatin1Char('/')));
    // Tournament off: no score limit to edit.
    QVERIFY(!dialog->txtScoreLimit->isEnabled());
    dialog->chkTournament->setChecked(true);
    QVERIFY(dialog->txtScoreLimit->isEnabled());
    QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("lblScoreLimit"))->isEnabled());
  }

  // Boundary values: 1024 and 49151 are the first and last ports accepted, and an empty field is
  // refused.
  void portRange_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("1023") << "1023" << false;
    QTest::newRow("1024") << "1024" << true;
    QTest::newRow("49151") << "49151" << true;
    QTest::newRow("49152") << "49152" << false;
    QTest::newRow("empty") << "" << false;
  }
  void portRange() {
    QFETCH(QString, port);
    QFETCH(bool, accepted);
    auto dialog = open();
    dialog->show();
    dialog->txtServerPort->setText(port);
    // The nickname changes too, to show that a refused port stops every other value from being
    // stored as well.
    dialog->txtNickname->setText(QStringLiteral("Changed"));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    if (accepted) {
      QVERIFY(m_messages.isEmpty());
      QCOMPARE(dialog->result(), int(QDialog::Accepted));
      QCOMPARE(m_options->ServerPort, port.toInt());
      QCOMPARE(m_options->NickName, QStringLiteral("Changed"));
    } else {
      QCOMPARE(m_messages, QStringList{QStringLiteral("Invalid Port")});
      // The dialog stays open with what was typed, and nothing is stored.
      QVERIFY(dialog->isVisible());
      QCOMPARE(dialog->txtServerPort->text(), port);
      // Both still hold their defaults: port 2375 and an empty nickname.
      QCOMPARE(m_options->ServerPort, 2375);
      QCOMPARE(m_options->NickName, QString());
    }
  }

  void digitsOnlyAndEmptyScoreLimit() {
    m_options->TournamentMode = 1;
    auto dialog = open();
    dialog->show();
    // Key clicks need focus, and focus needs the window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    dialog->txtServerPort->clear();
    dialog->txtServerPort->setFocus();
    // Every character that is not a digit is dropped, so "2a0b4-8 9" leaves 20489.
    QTest::keyClicks(dialog->txtServerPort, QStringLiteral("2a0b4-8 9"));
    QCOMPARE(dialog->txtServerPort->text(), QStringLiteral("20489"));
    dialog->txtScoreLimit->clear();
    dialog->txtScoreLimit->setFocus();
    QTest::keyClicks(dialog->txtScoreLimit, QStringLiteral("x"));
    QCOMPARE(dialog->txtScoreLimit->text(), QString());
    dialog->txtNickname->setFocus();
    // The empty limit becomes 0 once focus moves away; QTRY waits for that focus change to be
    // handled.
    QTRY_COMPARE(dialog->txtScoreLimit->text(), QStringLiteral("0"));
    dialog->txtScoreLimit->setFocus();
    dialog->txtScoreLimit->setText(QStringLiteral("000"));
    dialog->txtNickname->setFocus();
    // Leading zeros fold: "000" becomes "0".
    QTRY_COMPARE(dialog->txtScoreLimit->text(), QStringLiteral("0"));
    dialog->txtScoreLimit->setFocus();
    dialog->txtScoreLimit->setText(QStringLiteral("250"));
    dialog->txtNickname->setFocus();
    QCOMPARE(dialog->txtScoreLimit->text(), QStringLiteral("250"));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCOMPARE(m_options->ScoreLimit, 250);
    QCOMPARE(m_options->TournamentMode, 1);
  }

  void disableSoundDisablesTwentyControls() {
    auto dialog = open();
    auto enabledCount = [&] {
      int count = 0;
      // Ten sound rows, each with a list and a play button, hence twenty controls.
      for (int i = 0; i < 10; ++i)
        count += int(dialog->cboSound[static_cast<std::size_t>(i)]->isEnabled()) +
                 int(dialog->cmdPlay[static_cast<std::size_t>(i)]->isEnabled());
      return count;
    };
    QCOMPARE(enabledCount(), 20);
    dialog->chkNoSound->setChecked(true);
    QCOMPARE(enabledCount(), 0);
    dialog->chkNoSound->setChecked(false);
    QCOMPARE(enabledCount(), 20);

    // With sound stored as off, the box starts ticked and the lists start disabled.
    m_options->SoundActive = false;
    auto off = open();
    QVERIFY(off->chkNoSound->isChecked());
    QVERIFY(!off->cboSound[0]->isEnabled());
    // The play button plays its row's choice even while sound is off.
    off->chkNoSound->setChecked(false);
    // Row 2 set to index 1 selects the "complete" entry, and playing it reports that name.
    off->cboSound[2]->setCurrentIndex(1);
    QTest::mouseClick(off->cmdPlay[2], Qt::LeftButton);
    QCOMPARE(m_played, QStringList{QStringLiteral("complete")});
    QTest::mouseClick(off->cmdOK, Qt::LeftButton);
    QVERIFY(m_options->SoundActive);
  }

  void soundSelectionRules() {
    m_options->SetSound(0, QStringLiteral("bell"));
    m_options->SetSound(1, QStringLiteral("complete"));
    // Not one of the listed events, so the list shows its empty last entry, and OK stores an empty
    // name.
    m_options->SetSound(2, QStringLiteral("SystemAsterisk"));
    m_options->SetSound(3, QString());
    auto dialog = open();
    QCOMPARE(dialog->cboSound[0]->count(), 4);
    QCOMPARE(dialog->cboSound[0]->currentIndex(), 2); // the last "bell"
    QCOMPARE(dialog->cboSound[1]->currentText(), QStringLiteral("Complete"));
    // Not installed here: the empty last entry.
    QCOMPARE(dialog->cboSound[2]->currentIndex(), 3);
    QCOMPARE(dialog->cboSound[2]->currentText(), QString());
    QCOMPARE(dialog->cboSound[3]->currentIndex(), 3);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCOMPARE(m_options->Sound(0), QStringLiteral("bell"));
    QCOMPARE(m_options->Sound(1), QStringLiteral("complete"));
    QCOMPARE(m_options->Sound(2), QString());
    QCOMPARE(m_options->Sound(3), QString());
  }

  void chosenDictionaryServesTheNextWordCheck() {
    QVERIFY(m_dict.WordExists("APPLE"));
    QVERIFY(!m_dict.WordExists("ZEBRA"));
    auto dialog = open();
    // On OK the dictionary is loaded again from the new choice, which is why ZEBRA then exists.
    dialog->cboDictionary->setCurrentIndex(dialog->cboDictionary->findText(QStringLiteral("Beta")));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_options->Dictionary, QStringLiteral("Beta"));
    QVERIFY(m_dict.WordExists("ZEBRA"));
    QVERIFY(!m_dict.WordExists("APPLE"));

    // A name without a file is reported, and kept all the same.
    auto missing = open();
    // The list is editable, so a name with no matching file can be typed in.
    missing->cboDictionary->setEditText(QStringLiteral("Gamma"));
    QTest::mouseClick(missing->cmdOK, Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{QStringLiteral("You have to select a valid dictionary")});
    QCOMPARE(m_options->Dictionary, QStringLiteral("Gamma"));
  }

  // A typed dictionary is a name on the data search path or an absolute
  // path; a relative path is refused even when it reaches a real file, and
  // the dictionary in use stays.
  void dictionaryIsANameOrAnAbsolutePath() {
    const QString relative =
        QStringLiteral("../") + QFileInfo(m_folder.path()).fileName() + QStringLiteral("/Beta");
    QVERIFY(
        QFileInfo::exists(m_folder.path() + QLatin1Char('/') + relative + QStringLiteral(".lex")));
    for (const QString &refused : {relative, QStringLiteral("sub/Beta")}) {
      m_messages.clear();
      auto dialog = open();
      dialog->cboDictionary->setEditText(refused);
      QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
      QCOMPARE(m_messages, QStringList{QStringLiteral("You have to select a valid dictionary")});
      // A refused name changes neither the stored name nor the loaded words.
      QCOMPARE(m_options->Dictionary, QStringLiteral("Alpha"));
      QVERIFY(m_dict.WordExists("APPLE"));
      QVERIFY(!m_dict.WordExists("ZEBRA"));
    }

    m_messages.clear();
    auto dialog = open();
    // Given without an extension; DictionaryPath adds ".lex".
    const QString absolute = m_folder.filePath(QStringLiteral("Beta"));
    dialog->cboDictionary->setEditText(absolute);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_options->Dictionary, absolute);
    QVERIFY(m_dict.WordExists("ZEBRA"));
    QCOMPARE(m_options->DictionaryPath(), absolute + QStringLiteral(".lex"));
  }

  void definitionsProgram() {
    auto dialog = open();
    const QString before = dialog->txtDictionary->text();
    QTest::mouseClick(dialog->cmdBrowse, Qt::LeftButton);
    // No program chosen: the field keeps its text.
    QCOMPARE(dialog->txtDictionary->text(), before);

    m_chosenProgram = QStringLiteral("/opt/word tools/vocalink");
    QTest::mouseClick(dialog->cmdBrowse, Qt::LeftButton);
    // A path containing a space is wrapped in double quotes so that the command still splits
    // correctly.
    QCOMPARE(dialog->txtDictionary->text(), QStringLiteral("\"/opt/word tools/vocalink\""));
    // The command still splits into the program and one argument per word.
    QCOMPARE(QProcess::splitCommand(dialog->txtDictionary->text() + QStringLiteral(" casa")),
             (QStringList{QStringLiteral("/opt/word tools/vocalink"), QStringLiteral("casa")}));
    // Embedded quotes survive quoting followed by splitting as one argument.
    QCOMPARE(QProcess::splitCommand(frmOptions::QuoteProgramPath(QStringLiteral("/a \"b\"/c"))),
             QStringList{QStringLiteral("/a \"b\"/c")});
    m_chosenProgram = QStringLiteral("/usr/bin/vocalink");
    QTest::mouseClick(dialog->cmdBrowse, Qt::LeftButton);
    // A path without spaces is left unquoted.
    QCOMPARE(dialog->txtDictionary->text(), QStringLiteral("/usr/bin/vocalink"));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCOMPARE(m_options->DefinitionsApp, QStringLiteral("/usr/bin/vocalink"));
  }

  void beaconControls() {
    {
      auto dialog = open();
      // No service host names: nothing to publish to, and the tooltip says why.
      QVERIFY(!dialog->chkUseBeaconIP->isEnabled());
      QVERIFY(dialog->chkUseBeaconIP->toolTip().contains(QLatin1String("BeaconIPServer")));
      QVERIFY(!dialog->cmdBeaconIP->isEnabled());
    }
    // Written straight into the store before the dialog opens, so the dialog finds both host
    // names.
    m_options->Store().setValue(QStringLiteral("Options"), QStringLiteral("BeaconIPServer"),
                                QStringLiteral("127.0.0.1"));
    m_options->Store().setValue(QStringLiteral("Options"), QStringLiteral("BeaconIPWebServer"),
                                QStringLiteral("127.0.0.1"));
    auto dialog = open();
    QVERIFY(dialog->chkUseBeaconIP->isEnabled());
    // The publish button follows the checkbox and starts disabled while the box is unticked.
    QVERIFY(!dialog->cmdBeaconIP->isEnabled());
    dialog->chkUseBeaconIP->setChecked(true);
    QVERIFY(dialog->cmdBeaconIP->isEnabled());
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QVERIFY(m_options->UseBeaconIP);
  }

  void gameInProgressLocksGameSettings() {
    m_options->TournamentMode = 1;
    auto dialog = open();
    QVERIFY(dialog->txtScoreLimit->isEnabled());
    // While a game runs, the settings that shape a game are locked, but the solver option stays
    // editable.
    dialog->SetGameInProgress(true);
    for (QWidget *w : std::initializer_list<QWidget *>{
             dialog->chkShowMasked, dialog->cboGameDuration, dialog->chkUniqueWords,
             dialog->chkTournament, dialog->txtScoreLimit,
             dialog->findChild<QLabel *>(QStringLiteral("lblScoreLimit"))})
      QVERIFY(!w->isEnabled());
    // Ticking the locked tournament box does not unlock the limit.
    dialog->chkTournament->setChecked(false);
    dialog->chkTournament->setChecked(true);
    // The tournament box is locked, so toggling it in code must not enable the score limit again.
    QVERIFY(!dialog->txtScoreLimit->isEnabled());
    QVERIFY(dialog->chkShowSolver->isEnabled());
  }

  void cancelKeepsEveryOption() {
    // Taken before any change; Cancel must leave every saved value, the language and the loaded
    // words as they were.
    const QString before = snapshot();
    auto dialog = open();
    dialog->show();
    dialog->txtNickname->setText(QStringLiteral("Other"));
    dialog->txtServerPort->setText(QStringLiteral("3000"));
    dialog->cboDictionary->setCurrentIndex(dialog->cboDictionary->findText(QStringLiteral("Beta")));
    dialog->cboGameDuration->setCurrentIndex(4);
    dialog->chkShowMasked->toggle();
    dialog->chkShowSolver->toggle();
    dialog->chkUniqueWords->toggle();
    dialog->chkStatistics->toggle();
    dialog->chkTournament->toggle();
    dialog->txtScoreLimit->setText(QStringLiteral("5"));
    dialog->txtDictionary->setText(QStringLiteral("other"));
    dialog->cboSound[0]->setCurrentIndex(3);
    dialog->chkNoSound->toggle();
    // Changing the language is not applied until OK, so English stays after Cancel.
    dialog->cboLanguage->setCurrentIndex(0);
    QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(snapshot(), before);
    QCOMPARE(LettrixLang::LangOffset(), LettrixLang::kEnglish);
    QVERIFY(m_dict.WordExists("APPLE"));
  }

  void languageChoice() {
    auto dialog = open();
    // Index 2 is Italian, and it is saved under the code "it".
    dialog->cboLanguage->setCurrentIndex(2);
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCOMPARE(LettrixLang::LangOffset(), LettrixLang::kItalian);
    QCOMPARE(m_options->Store().value(QStringLiteral("Options"), QStringLiteral("Language")),
             QStringLiteral("it"));
  }
};

// Creates the application the widgets need; the .moc include below is needed because Q_OBJECT sits
// in this .cpp file.
QTEST_MAIN(tst_frmOptions)
#include "tst_frmOptions.moc"
