// The main window's life with a tray, on the offscreen platform: closing and minimising put
// it in the tray with the find dialog, restoring brings both back, Quit ends for real.
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"
#include "desktop/DesktopIntegration.h"
#include "desktop/TrayIcon.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "settings/frmFind.h"
#include "ui/RichTextPane.h"

class tst_DesktopWindow final : public QObject {
  Q_OBJECT

private:
  // The static loads the catalogue once for all test functions; only its Catalogue part is handed
  // out.
  const CatalogueData &catalogue() {
    static const CatalogueLoad load = LoadCatalogue("");
    return load.Catalogue;
  }

  // The window loaded and the desktop started where no tray is, its notice already seen.
  void startWithoutTrayPastItsNotice() {
    m_desktop->SetTrayAvailable(false);
    // Marking the notice as seen before Start keeps the no-tray text out of the definition pane,
    // which these tests go on to read.
    m_store->setValue(QStringLiteral("Desktop"), QStringLiteral("NoTrayNoticeShown"),
                      QStringLiteral("True"));
    m_window->Load({});
    m_desktop->Start();
  }

  // QtTest runs every test function on one object, so all of them share this folder and the same
  // settings file; init only rebuilds the objects around it.
  QTemporaryDir m_dir;
  std::unique_ptr<SettingsStore> m_store;
  std::unique_ptr<clsSettings> m_settings;
  std::unique_ptr<frmMain> m_window;
  std::unique_ptr<DesktopIntegration> m_desktop;

private slots:
  // The objects are built in dependency order: store, then settings over it, then the window, and
  // last the integration, which refers to all three. The language globals are set before any
  // widget exists, and the empty message handler discards whatever the window would report.
  void init() {
    LangOffset = 1000;
    InterfaceLanguageCode = "en";
    m_store = std::make_unique<SettingsStore>(
        SettingsStore::atPath(m_dir.filePath(QStringLiteral("Vocalink.conf"))));
    m_settings = std::make_unique<clsSettings>(*m_store, catalogue());
    m_window = std::make_unique<frmMain>(catalogue());
    m_window->SetMessageHandler([](const QString &) {});
    m_desktop = std::make_unique<DesktopIntegration>(*m_window, *m_settings, *m_store, catalogue());
  }
  // Destruction runs in reverse order, so DesktopIntegration never outlives the window, settings
  // or store it refers to.
  void cleanup() {
    m_desktop.reset();
    m_window.reset();
    m_settings.reset();
    m_store.reset();
  }

  // With a tray, closing must hide the window without exiting and must hide the open find dialog
  // with it. Both restore paths, RestoreWindow and the icon's RestoreRequested signal, bring both
  // back, and the second one also un-minimises. QTRY_VERIFY polls because showing and hiding can
  // complete after the call returns.
  void closeAndMinimiseGoToTheTrayWithTheFindDialog() {
    m_desktop->SetTrayAvailable(true);
    m_window->Load({});
    m_window->show();
    m_desktop->Start();
    QVERIFY(m_desktop->Tray());
    QCOMPARE(m_desktop->Tray()->mPopRestore()->text(), QStringLiteral("&Restore"));
    QCOMPARE(m_desktop->Tray()->mPopExit()->text(), QStringLiteral("Quit"));

    m_window->txtDefinition()->SetPlainContent(QStringLiteral("a word"));
    m_desktop->OpenFind();
    // The QPointer turns null if the dialog is deleted, which the first check would catch.
    QPointer<frmFind> find = m_desktop->FindWindow();
    QVERIFY(find && find->isVisible());

    m_window->close();
    QVERIFY(!m_window->IsExiting());
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY(!find->isVisible());
    m_desktop->RestoreWindow();
    QTRY_VERIFY(m_window->isVisible());
    QTRY_VERIFY(find->isVisible());

    m_window->showMinimized();
    QTRY_VERIFY(!m_window->isVisible());
    QVERIFY(!find->isVisible());
    emit m_desktop->Tray()->RestoreRequested(); // a click on the icon
    QTRY_VERIFY(m_window->isVisible());
    QVERIFY(!m_window->isMinimized());
    QTRY_VERIFY(find->isVisible());

    // Exit from the tray menu ends the program for real.
    m_desktop->Tray()->mPopExit()->trigger();
    // Unlike close, the Quit action sets IsExiting, and the window is already hidden without any
    // wait.
    QVERIFY(m_window->IsExiting());
    QVERIFY(!m_window->isVisible());
  }

  // With no tray, Start writes NoTrayText into the definition pane and stores "True" under
  // Desktop/NoTrayNoticeShown so that later starts skip it. No tray object is created.
  void withoutTrayTheFirstStartSaysSoOnce() {
    m_desktop->SetTrayAvailable(false);
    m_window->Load({});
    m_desktop->Start();
    QCOMPARE(m_window->txtDefinition()->Text(), NoTrayText());
    QCOMPARE(m_store->value(QStringLiteral("Desktop"), QStringLiteral("NoTrayNoticeShown")),
             QStringLiteral("True"));
    QVERIFY(!m_desktop->Tray());
  }

  // Slot 3 is bound to dictionary setting "104". The selection's tab and blanks are trimmed away
  // to leave "dog", and the window must switch to pair ENES and dictionary index 4.
  void hotkeyWithTheSelectionSelectsItsDictionary() {
    startWithoutTrayPastItsNotice();
    m_settings->setDictionary(3, QStringLiteral("104"));
    m_desktop->SetSelectionReader([] { return QStringLiteral("\t dog "); });
    m_desktop->HotKeyPressed(3);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->cboWord()->currentText(), QStringLiteral("dog"));
    QCOMPARE(m_window->CurrentPair(), std::string("ENES"));
    QCOMPARE(m_window->cboDictionary()->currentIndex(), 4);
  }

  // TrayTipText reads the session type from the environment, so it is saved and put back around
  // the call. On Wayland the tip points to the desktop's shortcuts instead of naming the "4,121"
  // key.
  void onWaylandTheTrayTipNamesTheDesktopsShortcuts() {
    const QByteArray before = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", "wayland");
    const QString tip = TrayTipText(QStringLiteral("4,121"));
    qputenv("XDG_SESSION_TYPE", before);
    QCOMPARE(tip, QStringLiteral("Vocalink (hot keys: the desktop's shortcuts)"));
  }

  // A handed-over request brings its own text, so the reader set here must not be consulted; the
  // expected outcome matches the direct hot-key test above.
  void handedOverHotkeyActsAsThatHotkeyWithItsText() {
    startWithoutTrayPastItsNotice();
    m_settings->setDictionary(3, QStringLiteral("104"));
    // The window's own reader is not asked: the starting process read the selection.
    m_desktop->SetSelectionReader([] { return QStringLiteral("wrong"); });
    m_desktop->HandleHotkeyRequest({3, "\t dog ", "", 0});
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->cboWord()->currentText(), QStringLiteral("dog"));
    QCOMPARE(m_window->CurrentPair(), std::string("ENES"));
    QCOMPARE(m_window->cboDictionary()->currentIndex(), 4);
  }

  // The Note values are stored as int because that is the column's type; the test casts each one
  // back.
  void aSelectionThatCannotBeReadIsExplained_data() {
    QTest::addColumn<int>("note");
    QTest::newRow("clipboard empty") << int(SelectionSources::Note::ClipboardUsed);
    QTest::newRow("nothing readable") << int(SelectionSources::Note::NothingReadable);
  }
  void aSelectionThatCannotBeReadIsExplained() {
    QFETCH(int, note);
    startWithoutTrayPastItsNotice();
    const auto kind = static_cast<SelectionSources::Note>(note);
    // Through the window's own reader and through a hand-over alike.
    m_desktop->SetSelectionReading([kind] { return SelectionReading{QString(), kind}; });
    m_desktop->HotKeyPressed(0);
    QCOMPARE(m_window->txtDefinition()->Text(), SelectionNoteText(kind));
    QVERIFY(m_window->cboWord()->currentText().isEmpty());
    // The pane is cleared so that the next check proves the hand-over wrote the note again, rather
    // than the first text remaining.
    m_window->txtDefinition()->SetPlainContent(QString());
    // The note travels in the request's last field as the same int.
    m_desktop->HandleHotkeyRequest({0, "", "", note});
    QCOMPARE(m_window->txtDefinition()->Text(), SelectionNoteText(kind));
  }
};

QTEST_MAIN(tst_DesktopWindow)
#include "tst_DesktopWindow.moc"
