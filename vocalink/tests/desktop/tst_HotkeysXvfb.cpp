// Global hot keys against a real X server started by the test: another program (xclip)
// owns the PRIMARY selection, xdotool presses the keys, and the lookup window (on the
// offscreen platform, its hot keys on the X server) comes up with the word looked up.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

#include "XvfbSupport.h"
#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"
#include "desktop/DesktopIntegration.h"
#include "desktop/SelectionCapture.h"
#include "desktop/TrayIcon.h"
#include "desktop/clsHotkey.h"
#include "lookup/LookupRequestSink.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "settings/frmConfigure.h"

namespace {

// Stands in for the lookup target. Each OpenURL call is recorded as the two URLs and the post data
// joined by blanks, so tests can count lookups and search them for the word.
class RecordingSink final : public LookupRequestSink {
public:
  void OpenURL(const std::string &strURL1, const std::string &strURL2, bool, const std::string &,
               const std::string &Post, const std::string &, const std::string &) override {
    requests.push_back(strURL1 + " " + strURL2 + " " + Post);
  }
  std::vector<std::string> requests;
};

} // namespace

class tst_HotkeysXvfb final : public QObject {
  Q_OBJECT

private:
  // Loaded once through the static and shared by every test function.
  const CatalogueData &catalogue() {
    static const CatalogueLoad load = LoadCatalogue("");
    return load.Catalogue;
  }
  // Hides the window and empties the word box, then waits for a hot key to bring it back.
  void prepare() {
    m_sink.requests.clear();
    m_window->hide();
    // The word box gets a known text so that a test can see the hot key replace it. Clearing the
    // requests makes each test count only its own lookups.
    m_window->cboWord()->setEditText(QStringLiteral("before"));
  }
  // The key press arrives through the X server, so this processes events for up to 5000 ms until
  // the window is shown.
  bool cameUp() {
    return QTest::qWaitFor([this] { return m_window->isVisible(); }, 5000);
  }

  // Members are destroyed in reverse order of declaration, so the X server goes last, after
  // everything that talked to it.
  XvfbServer m_x;
  QTemporaryDir m_dir;
  std::unique_ptr<SettingsStore> m_store;
  std::unique_ptr<clsSettings> m_settings;
  std::unique_ptr<frmMain> m_window;
  std::unique_ptr<DesktopIntegration> m_desktop;
  RecordingSink m_sink;

private slots:
  // The whole class is skipped when xdotool or xclip is missing or the server will not start.
  // DISPLAY is pointed at the test server and XDG_SESSION_TYPE is removed before
  // X11Session::Instance is checked, so the session counts as X11 on that server. After Start only
  // slot 0 may exist, and it must hold a grab.
  void initTestCase() {
    QString why;
    if (!HaveTool(QStringLiteral("xdotool")) || !HaveTool(QStringLiteral("xclip")))
      QSKIP("xdotool and xclip are needed");
    if (!m_x.Start(&why))
      QSKIP(qPrintable(why));
    qputenv("DISPLAY", m_x.Display().toUtf8());
    qunsetenv("XDG_SESSION_TYPE");
    QVERIFY(X11Session::Instance());
    LangOffset = 1000;
    InterfaceLanguageCode = "en";

    m_store = std::make_unique<SettingsStore>(
        SettingsStore::atPath(m_dir.filePath(QStringLiteral("Vocalink.conf"))));
    // The one-time notice about the missing tray has been seen.
    m_store->setValue(QStringLiteral("Desktop"), QStringLiteral("NoTrayNoticeShown"),
                      QStringLiteral("True"));
    m_settings = std::make_unique<clsSettings>(*m_store, catalogue());
    m_window = std::make_unique<frmMain>(catalogue());
    // Lookups go to m_sink instead of the real target, so the tests can read what was asked.
    m_window->Session().SetRequestSink(&m_sink);
    m_window->SetMessageHandler([](const QString &) {});
    m_desktop = std::make_unique<DesktopIntegration>(*m_window, *m_settings, *m_store, catalogue());
    // With no tray the window acts as an ordinary one, which the last test relies on.
    m_desktop->SetTrayAvailable(false);
    m_window->Load({});
    m_window->show();
    m_desktop->Start();
    QVERIFY(m_desktop->Slot(0) && m_desktop->Slot(0)->Registered());
    QVERIFY(!m_desktop->Slot(1) && !m_desktop->Slot(2) && !m_desktop->Slot(3));
  }
  void cleanupTestCase() {
    m_desktop.reset();
    m_window.reset();
  }

  // With PRIMARY unowned the hot key still brings the window up, but with an empty word box. The
  // short wait gives a late request time to appear before the check that none was made.
  void nothingSelectedOpensAnEmptyWordBox() {
    prepare();
    QVERIFY(CaptureSelection().isEmpty());
    QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
    QVERIFY(cameUp());
    QTRY_COMPARE(m_window->cboWord()->currentText(), QString());
    QTest::qWait(200);
    QVERIFY(m_sink.requests.empty());
  }

  void defaultHotkeyLooksUpTheSelectedWord() {
    m_window->SetSourceDestination("ES", "EN");
    // WordReference: the first Spanish-English dictionary's publisher is gone, so nothing is
    // asked of it.
    m_window->cboDictionary()->setCurrentIndex(1);
    // The pair and dictionary are recorded after choosing them and before the hot key, so the test
    // can check that the default hot key leaves both as they were.
    const std::string pair = m_window->CurrentPair();
    const int dictionary = m_window->cboDictionary()->currentIndex();
    prepare();
    // xclip owns PRIMARY on the test server. The captured text keeps its blanks and line end,
    // while the word box gets "casa" trimmed.
    QVERIFY(m_x.SetPrimary(QStringLiteral("  casa \n")));
    QCOMPARE(CaptureSelection(), QStringLiteral("  casa \n"));
    QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
    QVERIFY(cameUp());
    QTRY_COMPARE(m_sink.requests.size(), std::size_t{1});
    QCOMPARE(m_window->cboWord()->currentText(), QStringLiteral("casa"));
    QVERIFY2(m_sink.requests[0].find("casa") != std::string::npos, m_sink.requests[0].c_str());
    // The default hot key keeps the dictionary.
    QCOMPARE(m_window->CurrentPair(), pair);
    QCOMPARE(m_window->cboDictionary()->currentIndex(), dictionary);
  }

  // Caps Lock is switched on before the hot key and off again afterwards, so the grab must fire
  // with the lock modifier set. Switching it back keeps later tests from running with the lock on.
  void hotkeyWorksWhateverTheLockState() {
    prepare();
    QVERIFY(m_x.SetPrimary(QStringLiteral("perro")));
    QVERIFY(m_x.PressKeys(QStringLiteral("Caps_Lock")));
    QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
    QTRY_COMPARE(m_sink.requests.size(), std::size_t{1});
    QVERIFY(m_x.PressKeys(QStringLiteral("Caps_Lock")));
    QCOMPARE(m_window->cboWord()->currentText(), QStringLiteral("perro"));
  }

  // Slot 2 gets "2,81" (CTL+Q) and dictionary setting "110". RegisterHotkeys has to run again for
  // the new binding to be grabbed. The window then moves from ESES to ENEN and dictionary index 0.
  void hotkeyBoundTo110SwitchesToEnglishEnglish() {
    m_window->SetSourceDestination("ES", "ES");
    m_settings->setHotkey(2, QStringLiteral("2,81"));
    m_settings->setDictionary(2, QStringLiteral("110"));
    m_desktop->RegisterHotkeys();
    QVERIFY(m_desktop->Slot(2) && m_desktop->Slot(2)->Registered());
    prepare();
    QVERIFY(m_x.SetPrimary(QStringLiteral("house")));
    QVERIFY(m_x.PressKeys(QStringLiteral("ctrl+q")));
    QVERIFY(cameUp());
    QTRY_COMPARE(m_sink.requests.size(), std::size_t{1});
    QCOMPARE(m_window->CurrentPair(), std::string("ENEN"));
    QCOMPARE(m_window->cboDictionary()->currentIndex(), 0);
    QCOMPARE(m_window->cboWord()->currentText(), QStringLiteral("house"));
    QVERIFY(m_sink.requests[0].find("house") != std::string::npos);
  }

  // A second connection grabs Ctrl+W on the root window first, and X allows only one client to
  // grab a key combination. A direct RegisterKey for 'W' with modifier 2 must therefore fail, and
  // the dialog's trial registration must refuse Ctrl+W, leaving the field empty and Accept
  // disabled, while Alt+W is accepted.
  void combinationHeldByAnotherClientIsRefused() {
    // Another client grabs Ctrl+W on the root window.
    int screen = 0;
    xcb_connection_t *other = xcb_connect(m_x.Display().toUtf8().constData(), &screen);
    QVERIFY(other && !xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(other);
    // The keycode array comes from the library's allocation and ends with XCB_NO_SYMBOL; it is
    // released with std::free below.
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, 'w');
    QVERIFY(codes && codes[0] != XCB_NO_SYMBOL);
    // The checked request returns an error only if the grab fails, so a null result means the
    // other connection now holds Ctrl+W.
    QVERIFY(!xcb_request_check(other,
                               xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL, codes[0],
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    std::free(codes);
    xcb_key_symbols_free(symbols);

    // A registration made outside the integration, attached to the window, must be refused for the
    // same combination.
    cRegHotKey direct;
    direct.Attach(m_window.get());
    QVERIFY(!direct.RegisterKey('W', 2, 1));

    // The program's own grabs are released while the dialog tries combinations, then taken again
    // once the dialog is destroyed.
    m_desktop->UnregisterHotkeys();
    {
      frmConfigure dialog(*m_settings, *m_store, catalogue(), m_window.get());
      dialog.SetTrialRegistration(
          [&dialog](int key, int modifier) { return TrialRegistration(&dialog, key, modifier); });
      QCOMPARE(dialog.txtHotkey(0)->text(), QStringLiteral("ALT+F10"));
      QTest::keyClick(dialog.txtHotkey(1), Qt::Key_W, Qt::ControlModifier);
      QCOMPARE(dialog.txtHotkey(1)->text(), QString());
      QVERIFY(!dialog.cmdAccept()->isEnabled());
      QTest::keyClick(dialog.txtHotkey(1), Qt::Key_W, Qt::AltModifier);
      QCOMPARE(dialog.txtHotkey(1)->text(), QStringLiteral("ALT+W"));
      QVERIFY(dialog.cmdAccept()->isEnabled());
    }
    m_desktop->RegisterHotkeys();
    // Disconnecting releases the other client's Ctrl+W grab.
    xcb_disconnect(other);
    // The trial grabs let go again: the program's own hot key still works.
    prepare();
    QVERIFY(m_x.SetPrimary(QStringLiteral("gato")));
    QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
    QTRY_COMPARE(m_sink.requests.size(), std::size_t{1});
  }

  // The key is named with the same labels HotkeyText gives. "4" does not parse as a setting, so
  // the name is empty, which leaves two blanks in the tip.
  void trayTipNamesTheDefaultHotkey() {
    QCOMPARE(TrayTipText(QStringLiteral("4,121")),
             QStringLiteral("Vocalink (press ALT+F10 to search)"));
    QCOMPARE(TrayTipText(QStringLiteral("2,81")),
             QStringLiteral("Vocalink (press CTL+Q to search)"));
    QCOMPARE(TrayTipText(QStringLiteral("4")), QStringLiteral("Vocalink (press  to search)"));
  }

  // Without a tray the window is an ordinary one: minimising keeps it, closing quits.
  void withoutTrayMinimiseKeepsTheWindowAndCloseQuits() {
    // There is no tray because SetTrayAvailable(false) was called before Start in initTestCase.
    QVERIFY(!m_desktop->HasTray());
    m_window->show();
    m_window->showMinimized();
    // The short wait gives any hide a chance to happen before the check that minimising left the
    // window visible.
    QTest::qWait(100);
    QVERIFY(m_window->isVisible());
    m_window->showNormal();
    QVERIFY(!m_window->IsExiting());
    // Without a tray, close ends the program instead of hiding it; the window is left exiting, and
    // no test follows this one.
    m_window->close();
    QVERIFY(m_window->IsExiting());
    QVERIFY(!m_window->isVisible());
  }
};

QTEST_MAIN(tst_HotkeysXvfb)
#include "tst_HotkeysXvfb.moc"
