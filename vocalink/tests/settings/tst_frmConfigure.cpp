// The configuration dialog: hot-key fields, dictionary picker, OK and Cancel, and the
// log-in start entry, over a real settings file and a temporary XDG config folder.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "catalogue/Catalogue.h"
#include "catalogue/LanguageIndexes.h"
#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "desktop/DesktopIntegration.h"
#include "lookup/frmMain.h"
#include "lookup/session/LookupSession.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "settings/frmConfigure.h"

// init builds a fresh store and clsSettings for each test, and open() builds dialogs over them. A
// test may set values first, then open the dialog, act on it and read the file back with stored().
class tst_frmConfigure final : public QObject {
  Q_OBJECT

private:
  const CatalogueData &catalogue() {
    static const CatalogueLoad load = LoadCatalogue("");
    return load.Catalogue;
  }
  QString confPath() const { return m_dir.filePath(QStringLiteral("Vocalink.conf")); }
  // Builds the dialog and replaces its trial hot-key registration with a check that refuses only
  // the combination in m_heldKey and m_heldModifier. With both at -1, every combination is
  // accepted.
  std::unique_ptr<frmConfigure> open() {
    auto dialog = std::make_unique<frmConfigure>(*m_settings, *m_store, catalogue(), nullptr);
    dialog->SetTrialRegistration([this](int key, int modifier) {
      return !(key == m_heldKey && modifier == m_heldModifier);
    });
    return dialog;
  }
  // Reads through a new store on the same path, so it sees only what has been written to the file.
  QString stored(const QString &section, const QString &key) {
    return SettingsStore::atPath(confPath()).value(section, key);
  }

  QTemporaryDir m_dir;
  QTemporaryDir m_config;
  // Both are created in init. m_settings is built over *m_store, so cleanup destroys m_settings
  // first.
  std::unique_ptr<SettingsStore> m_store;
  std::unique_ptr<clsSettings> m_settings;
  int m_heldKey = -1; // a combination another program holds
  int m_heldModifier = -1;

private slots:
  // Points XDG_CONFIG_HOME at a temporary folder before any test runs, so AutostartPath and the
  // autostart file land there and not in the real configuration folder.
  void initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
  }
  // Resets the language to English, deletes the settings and autostart files, and rebuilds the
  // store and settings. Each test therefore starts from defaults with no held key.
  void init() {
    LangOffset = 1000;
    InterfaceLanguageCode = "en";
    QFile::remove(confPath());
    QFile::remove(frmConfigure::AutostartPath());
    m_store = std::make_unique<SettingsStore>(SettingsStore::atPath(confPath()));
    m_settings = std::make_unique<clsSettings>(*m_store, catalogue());
    m_heldKey = m_heldModifier = -1;
  }
  void cleanup() {
    m_settings.reset();
    m_store.reset();
  }

  void loadsTheStoredValues() {
    // Values set on m_settings before open() are what the dialog shows. They are not saved to the
    // file.
    m_settings->setHotkey(2, QStringLiteral("2,81"));
    m_settings->setDictionary(2, QStringLiteral("110"));
    auto dialog = open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Configuration"));
    // The default hot key "4,121" shows as ALT+F10 and "2,81" shows as CTL+Q; an unset field is
    // blank.
    QCOMPARE(dialog->txtHotkey(0)->text(), QStringLiteral("ALT+F10"));
    QCOMPARE(dialog->txtHotkey(2)->text(), QStringLiteral("CTL+Q"));
    QCOMPARE(dialog->txtHotkey(1)->text(), QString());
    // The dictionary field shows the catalogue line for code 110, which is the text
    // DictionaryCodeLine gives after the CP-1252 conversion.
    QCOMPARE(dialog->txtDictionary(2)->text(),
             cp1252::toQString(
                 DictionaryCodeLine(catalogue().Languages, catalogue().Dictionaries, 110)));
    QVERIFY(dialog->txtDictionary(2)->text().startsWith(QStringLiteral("110: English-English ")));
    QCOMPARE(dialog->txtFontName()->text(), QStringLiteral("Lucida Sans Unicode"));
    QCOMPARE(dialog->txtSize()->text(), QStringLiteral("8"));
    // Index 1 is English, matching the language set in init.
    QCOMPARE(dialog->cboLanguage()->currentIndex(), 1);
    QVERIFY(!dialog->chkShortcut()->isChecked());
    QCOMPARE(dialog->chkShortcut()->text(),
             QStringLiteral("Start Vocalink minimised when you log in"));
    // OK starts enabled because the default field holds a valid combination.
    QVERIFY(dialog->cmdAccept()->isEnabled());
  }

  // The default field accepts exactly one modifier, Ctrl or Alt, plus a key. Anything else clears
  // the field, and OK stays disabled while the default field is empty.
  void defaultHotkeyFieldTakesCtrlOrAltCombinations() {
    auto dialog = open();
    QLineEdit *field = dialog->txtHotkey(0);
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("CTL+Q"));
    QVERIFY(dialog->cmdAccept()->isEnabled());
    // HotkeyTag gives the stored form: modifier number, comma, key code. CTL+Q is therefore
    // "2,81".
    QCOMPARE(dialog->HotkeyTag(0), QStringLiteral("2,81"));

    QTest::keyClick(field, Qt::Key_Q);
    QCOMPARE(field->text(), QString());
    QVERIFY(!dialog->cmdAccept()->isEnabled());

    QTest::keyClick(field, Qt::Key_F10, Qt::AltModifier);
    QCOMPARE(field->text(), QStringLiteral("ALT+F10"));
    QVERIFY(dialog->cmdAccept()->isEnabled());

    // Two modifiers are refused like a plain key.
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), QString());
    QVERIFY(!dialog->cmdAccept()->isEnabled());

    // A modifier alone is not yet a hot key.
    QTest::keyClick(field, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("CTL+"));
    QVERIFY(!dialog->cmdAccept()->isEnabled());

    // Keypad keys get an NP prefix and their own key code: Ctrl with keypad 5 is "2,101".
    QTest::keyClick(field, Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(field->text(), QStringLiteral("CTL+NP5"));
    QCOMPARE(dialog->HotkeyTag(0), QStringLiteral("2,101"));
  }

  void combinationHeldElsewhereIsRefused() {
    // Held key 'W' with modifier 2, the modifier number CTL+Q carries in its tag, makes the trial
    // registration fail for Ctrl+W.
    m_heldKey = 'W';
    m_heldModifier = 2;
    auto dialog = open();
    // A refused combination clears the field and disables OK, just as a missing one does. A free
    // combination is taken.
    QTest::keyClick(dialog->txtHotkey(1), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(dialog->txtHotkey(1)->text(), QString());
    QVERIFY(!dialog->cmdAccept()->isEnabled());
    QTest::keyClick(dialog->txtHotkey(1), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(dialog->txtHotkey(1)->text(), QStringLiteral("CTL+E"));
    QVERIFY(dialog->cmdAccept()->isEnabled());
  }

  // Hot keys 1 to 3 may be cleared. A plain key empties the field, but OK stays enabled, unlike
  // with the default field.
  void keyWithoutModifierClearsHotkey2() {
    m_settings->setHotkey(2, QStringLiteral("2,81"));
    m_settings->setDictionary(2, QStringLiteral("110"));
    auto dialog = open();
    QTest::keyClick(dialog->txtHotkey(2), Qt::Key_Q);
    QCOMPARE(dialog->txtHotkey(2)->text(), QString());
    QVERIFY(dialog->cmdAccept()->isEnabled());
    dialog->cmdAccept()->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_settings->Hotkey(2), QString());
    QCOMPARE(stored(QStringLiteral("Hotkeys"), QStringLiteral("Hotkey2")), QString());
    // OK saves the whole set of settings, so the unchanged default is written too.
    QCOMPARE(stored(QStringLiteral("Hotkeys"), QStringLiteral("Default")), QStringLiteral("4,121"));
  }

  // SetPicker replaces the dictionary picker with a function. The function receives the field's
  // current code and returns the line to show, or an empty string when the pick is cancelled.
  void pickerShowsTheLineAndOkStoresTheCode() {
    auto dialog = open();
    QString askedFor;
    const QString line =
        cp1252::toQString(DictionaryCodeLine(catalogue().Languages, catalogue().Dictionaries, 104));
    dialog->SetPicker([&](const QString &code) {
      askedFor = code;
      return line;
    });
    dialog->cmdSelect(1)->click();
    // Field 1 had no dictionary, so the code passed to the picker is "000".
    QCOMPARE(askedFor, QStringLiteral("000"));
    QCOMPARE(dialog->txtDictionary(1)->text(), line);
    // An empty answer leaves the previous line in place.
    dialog->SetPicker([](const QString &) { return QString(); }); // cancelled
    dialog->cmdSelect(1)->click();
    QCOMPARE(dialog->txtDictionary(1)->text(), line);
    QTest::keyClick(dialog->txtHotkey(1), Qt::Key_D, Qt::AltModifier);
    dialog->cboLanguage()->setCurrentIndex(2);
    // "11pt" is stored as "11": the leading number is kept.
    dialog->txtSize()->setText(QStringLiteral("11pt"));
    dialog->cmdAccept()->click();
    QCOMPARE(stored(QStringLiteral("Dictionaries"), QStringLiteral("Dictionary1")),
             QStringLiteral("104"));
    QCOMPARE(stored(QStringLiteral("Hotkeys"), QStringLiteral("Hotkey1")), QStringLiteral("4,68"));
    QCOMPARE(stored(QStringLiteral("Fonts"), QStringLiteral("FontSize")), QStringLiteral("11"));
    // Accepting also applies the language choice at once. Index 2 sets the Catalan code and writes
    // it to the file.
    QCOMPARE(QString::fromStdString(InterfaceLanguageCode), QStringLiteral("ca"));
    QCOMPARE(stored(QString(), QStringLiteral("InterfaceLanguage")), QStringLiteral("ca"));
  }

  // Cancels after several edits. The apply handler is not called, the settings object keeps its
  // values, and neither the settings file nor the autostart file is created.
  void cancelChangesNothing() {
    auto dialog = open();
    bool applied = false;
    dialog->SetApplyHandler([&] { applied = true; });
    QTest::keyClick(dialog->txtHotkey(0), Qt::Key_Q, Qt::ControlModifier);
    dialog->txtFontName()->setText(QStringLiteral("DejaVu Sans"));
    dialog->chkShortcut()->setChecked(true);
    dialog->cmdClose()->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!applied);
    QCOMPARE(m_settings->DefaultHotkey(), QStringLiteral("4,121"));
    QCOMPARE(m_settings->FontName(), QStringLiteral("Lucida Sans Unicode"));
    QVERIFY(!QFile::exists(confPath()));
    QVERIFY(!QFile::exists(frmConfigure::AutostartPath()));
  }

  // The forms step is on by default; the box turns it off and on again, OK stores it, and
  // the main window's session follows at once, as the program wires the dialog.
  void wordFormsBoxIsStoredAndTheSessionFollows() {
    // Builds the main window and a DesktopIntegration over the shared settings. OpenConfigure runs
    // the dialog modally, and after OK the window's session is checked.
    frmMain window(catalogue());
    window.SetMessageHandler([](const QString &) {});
    window.Load({});
    DesktopIntegration desktop(window, *m_settings, *m_store, catalogue());
    QVERIFY(window.Session().FormsStepOn());
    // The first pass turns the forms step off and the second turns it back on.
    for (const bool on : {false, true}) {
      bool ticked = on;
      // OpenConfigure blocks in the dialog's own event loop, so the interaction is queued on a
      // zero timer. It runs once the modal dialog is active: it records the box state, clicks the
      // box and accepts.
      QTimer::singleShot(0, [&ticked] {
        auto *dialog = qobject_cast<frmConfigure *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ticked = dialog->chkWordForms()->isChecked();
        dialog->chkWordForms()->click();
        dialog->cmdAccept()->click();
      });
      desktop.OpenConfigure();
      // ticked holds the state before the click, which is the opposite of the value being set.
      QCOMPARE(ticked, !on);
      QCOMPARE(m_settings->UseWordForms(), on);
      QCOMPARE(stored(QStringLiteral("Lookup"), QStringLiteral("WordForms")),
               on ? QStringLiteral("True") : QStringLiteral("False"));
      QCOMPARE(window.Session().FormsStepOn(), on);
      // A new start reads it back.
      QCOMPARE(clsSettings(*m_store, catalogue()).UseWordForms(), on);
    }
  }

  // Its caption comes from the language table, in every interface language.
  void wordFormsBoxSpeaksTheInterfaceLanguage() {
    // For offsets 0, 1000 and 2000, the caption must equal text 617 from the table, must not be
    // empty and must differ from the other two captions.
    QStringList captions;
    for (const int offset : {0, 1000, 2000}) {
      LangOffset = offset;
      const auto dialog = open();
      captions << dialog->chkWordForms()->text();
      QCOMPARE(captions.last(), cp1252::toQString(LoadLangString(617)));
    }
    QCOMPARE(captions.at(1), QStringLiteral("Look up inflected words in their dictionary forms"));
    // removeDuplicates returns how many entries it dropped, so 0 means the three captions differ.
    QCOMPARE(captions.removeDuplicates(), 0);
    QVERIFY(!captions.contains(QString()));
  }

  // Ticking the box and pressing OK writes a desktop entry under the folder set in initTestCase
  // and calls the apply handler. Unticking it and pressing OK removes the file.
  void autostartEntryIsCreatedAndRemoved() {
    const QString path = frmConfigure::AutostartPath();
    QCOMPARE(path, m_config.filePath(QStringLiteral("autostart/vocalink.desktop")));
    {
      auto dialog = open();
      bool applied = false;
      dialog->SetApplyHandler([&] { applied = true; });
      dialog->chkShortcut()->setChecked(true);
      dialog->cmdAccept()->click();
      QVERIFY(applied);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
    QVERIFY(text.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() +
                          QStringLiteral(" /m\n")));
    {
      auto dialog = open();
      // A new dialog opens with the box ticked once the entry exists.
      QVERIFY(dialog->chkShortcut()->isChecked());
      dialog->chkShortcut()->setChecked(false);
      dialog->cmdAccept()->click();
    }
    QVERIFY(!QFile::exists(path));
  }

  // Each row is an executable path and the Exec= line expected in the entry. Paths containing a
  // blank, a dollar or a quote are quoted. Inside the quotes, a dollar or quote is preceded by a
  // backslash written doubled, so the C++ literal "\\\\$" puts two backslashes before the dollar.
  // A percent sign is doubled.
  void execLineQuotesWhatTheShellWouldSplit_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/vocalink")
                           << QStringLiteral("Exec=/usr/bin/vocalink /m");
    QTest::newRow("blank") << QStringLiteral("/opt/my apps/vocalink")
                           << QStringLiteral("Exec=\"/opt/my apps/vocalink\" /m");
    QTest::newRow("dollar") << QStringLiteral("/opt/a$b/vocalink")
                            << QStringLiteral("Exec=\"/opt/a\\\\$b/vocalink\" /m");
    QTest::newRow("quote") << QStringLiteral("/opt/a\"b/vocalink")
                           << QStringLiteral("Exec=\"/opt/a\\\\\"b/vocalink\" /m");
    QTest::newRow("percent") << QStringLiteral("/opt/100%/vocalink")
                             << QStringLiteral("Exec=/opt/100%%/vocalink /m");
  }
  void execLineQuotesWhatTheShellWouldSplit() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    // The whole entry is used as the failure message, so a mismatch shows what was produced.
    QVERIFY2(frmConfigure::AutostartEntry(program).split(QLatin1Char('\n')).contains(exec),
             qPrintable(frmConfigure::AutostartEntry(program)));
  }
};

QTEST_MAIN(tst_frmConfigure)
#include "tst_frmConfigure.moc"
