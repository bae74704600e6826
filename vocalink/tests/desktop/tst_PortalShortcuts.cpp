// Hot keys through the desktop portal, against the real xdg-desktop-portal frontend on a bus
// of the test's own, with a scripted desktop behind it: the session is created with the
// shortcuts, listed, bound only when missing; an activation of this session looks up the
// selected word and one of another session does not; without a portal the program falls
// back and says so; a portal restart or a closed session brings a new session.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "PortalSupport.h"
#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"
#include "desktop/DesktopIntegration.h"
#include "desktop/DesktopShortcutsBox.h"
#include "desktop/GlobalShortcutsPortal.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "settings/frmConfigure.h"

using State = GlobalShortcutsPortal::State;

namespace {

std::vector<GlobalShortcutsPortal::Shortcut> lookupShortcuts(int count) {
  std::vector<GlobalShortcutsPortal::Shortcut> shortcuts;
  const char *triggers[] = {"ALT+F10", "CTRL+q", "CTRL+w", "CTRL+e"};
  for (int slot = 0; slot < count; ++slot)
    shortcuts.push_back({PortalShortcutId(slot), PortalShortcutDescription(slot),
                         QString::fromLatin1(triggers[slot])});
  return shortcuts;
}

} // namespace

class tst_PortalShortcuts final : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<PrivatePortalBus> m_bus;
  std::unique_ptr<FakeShortcutsBackend> m_backend;
  int m_connections = 0;

  const CatalogueData &catalogue() {
    static const CatalogueLoad load = LoadCatalogue("");
    return load.Catalogue;
  }

  QDBusConnection client() {
    return m_bus->Connect(QStringLiteral("client-%1").arg(++m_connections));
  }

  // The bus, the scripted desktop and the frontend; false skips the test where they
  // cannot run.
  bool startPortal(bool kde527 = false) {
    QString why;
    m_bus = std::make_unique<PrivatePortalBus>();
    if (!m_bus->Start(&why)) {
      qWarning("%s", qUtf8Printable(why));
      return false;
    }
    m_backend = std::make_unique<FakeShortcutsBackend>(m_bus->Connect(QStringLiteral("backend")));
    m_backend->Kde527 = kde527;
    if (!m_bus->StartPortal(&why)) {
      qWarning("%s", qUtf8Printable(why));
      return false;
    }
    return true;
  }

private slots:
  void init() {
    LangOffset = 1000;
    InterfaceLanguageCode = "en";
  }
  void cleanup() {
    m_backend.reset();
    m_bus.reset();
  }

  void createdListedAndBoundOnlyWhenMissing() {
    if (!startPortal())
      QSKIP("no private bus with the portal frontend here");
    {
      GlobalShortcutsPortal first(client());
      first.SetShortcuts(lookupShortcuts(2));
      first.Start();
      QTRY_COMPARE_WITH_TIMEOUT(first.CurrentState(), State::Ready, 15000);
      // A stable, distinctive token names the session.
      QVERIFY2(first.SessionHandle().endsWith(QStringLiteral("/vocalink_lookup_hotkeys")),
               qPrintable(first.SessionHandle()));
      QCOMPARE(
          m_backend->CreateSessionShortcuts,
          QStringList({QStringLiteral("lookup-selection"), QStringLiteral("lookup-selection-1")}));
      QCOMPARE(m_backend->BindCalls.size(), 1);
      QCOMPARE(m_backend->BindCalls.at(0), m_backend->CreateSessionShortcuts);
      QCOMPARE(first.Trigger(QStringLiteral("lookup-selection")), QStringLiteral("Alt+F10"));
      QCOMPARE(first.Trigger(QStringLiteral("lookup-selection-1")), QStringLiteral("Ctrl+q"));
    }
    // The next start finds its shortcuts listed and binds nothing: binding may open the
    // desktop's settings every time.
    GlobalShortcutsPortal second(client());
    second.SetShortcuts(lookupShortcuts(2));
    second.Start();
    QTRY_COMPARE_WITH_TIMEOUT(second.CurrentState(), State::Ready, 15000);
    QCOMPARE(second.ListedIds().size(), 2);
    QCOMPARE(m_backend->BindCalls.size(), 1);
    QCOMPARE(second.Trigger(QStringLiteral("lookup-selection")), QStringLiteral("Alt+F10"));

    // A hot key added later: a new session, and only that one is bound.
    second.SetShortcuts(lookupShortcuts(3));
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->BindCalls.size(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(second.CurrentState(), State::Ready, 15000);
    QCOMPARE(m_backend->BindCalls.at(1), QStringList{QStringLiteral("lookup-selection-2")});
    QCOMPARE(second.Trigger(QStringLiteral("lookup-selection-2")), QStringLiteral("Ctrl+w"));
  }

  void kde527RegistersOnlyWhatTheSessionWasCreatedWith() {
    if (!startPortal(true))
      QSKIP("no private bus with the portal frontend here");
    GlobalShortcutsPortal portal(client());
    portal.SetShortcuts(lookupShortcuts(4));
    portal.Start();
    QTRY_COMPARE_WITH_TIMEOUT(portal.CurrentState(), State::Ready, 15000);
    QCOMPARE(m_backend->BindCalls.size(), 1);
    // All four are held although that desktop ignores what BindShortcuts names.
    QCOMPARE(m_backend->Registered.value(QStringLiteral("vocalink_lookup_hotkeys")).size(), 4);
    QCOMPARE(portal.Trigger(QStringLiteral("lookup-selection-3")), QStringLiteral("Ctrl+e"));
  }

  void activationLooksUpTheSelectedWordOfThisSessionOnly() {
    if (!startPortal())
      QSKIP("no private bus with the portal frontend here");
    QTemporaryDir dir;
    SettingsStore store(SettingsStore::atPath(dir.filePath(QStringLiteral("Vocalink.conf"))));
    store.setValue(QStringLiteral("Desktop"), QStringLiteral("NoTrayNoticeShown"),
                   QStringLiteral("True"));
    clsSettings settings(store, catalogue());
    settings.setDictionary(3, QStringLiteral("104"));
    settings.setHotkey(3, QStringLiteral("2,69"));
    frmMain window(catalogue());
    window.SetMessageHandler([](const QString &) {});
    DesktopIntegration desktop(window, settings, store, catalogue());
    desktop.SetTrayAvailable(false);
    desktop.SetSelectionReader([] { return QStringLiteral(" dog\n"); });
    desktop.UsePortal(client());
    window.Load({});
    desktop.Start();
    QVERIFY(desktop.Portal());
    QTRY_COMPARE_WITH_TIMEOUT(desktop.Portal()->CurrentState(), State::Ready, 15000);
    const QString session = desktop.Portal()->SessionHandle();

    // Another application's session with the same shortcut id: its activation reaches
    // every listener and must not look anything up here.
    GlobalShortcutsPortal other(client());
    other.SetShortcuts(lookupShortcuts(1));
    other.Start();
    QTRY_COMPARE_WITH_TIMEOUT(other.CurrentState(), State::Ready, 15000);
    QVERIFY(other.SessionHandle() != session);
    QSignalSpy otherActivated(&other, &GlobalShortcutsPortal::Activated);
    m_backend->Activate(other.SessionHandle(), QStringLiteral("lookup-selection-3"));
    QTRY_COMPARE_WITH_TIMEOUT(otherActivated.size(), 1, 10000);
    QTest::qWait(300); // past the hot key's 100 ms
    QVERIFY(window.cboWord()->currentText().isEmpty());

    m_backend->Activate(session, QStringLiteral("lookup-selection-3"));
    QTRY_COMPARE_WITH_TIMEOUT(window.cboWord()->currentText(), QStringLiteral("dog"), 10000);
    QVERIFY(window.isVisible());
    // Hot key 3's dictionary came with it.
    QCOMPARE(window.CurrentPair(), std::string("ENES"));
    QCOMPARE(window.cboDictionary()->currentIndex(), 4);

    // The configuration dialog shows what the desktop assigned, and follows its changes.
    frmConfigure dialog(settings, store, catalogue(), &window);
    dialog.SetDesktopShortcuts(desktop.Portal());
    DesktopShortcutsBox *box = dialog.fraDesktopShortcuts();
    QVERIFY(!box->isHidden());
    QCOMPARE(box->lblTrigger(0)->text(), QStringLiteral("Default hot key: Alt+F10"));
    QCOMPARE(box->lblTrigger(3)->text(), QStringLiteral("Hot key 3: Ctrl+e"));
    QVERIFY(box->lblTrigger(1)->isHidden()); // hot key 1 is not set
    QVERIFY(!box->cmdChange()->isHidden());
    // The dialog as a user sees it, for the documentation when VOCALINK_SCREENSHOT_DIR is set.
    box->txtCommand()->setText(DesktopShortcutsBox::LookupSelectionCommand(
        QStringLiteral("/usr/bin/vocalink"), QStringLiteral("/usr/bin/vocalink")));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTemporaryDir pictures;
    QString folder = qEnvironmentVariable("VOCALINK_SCREENSHOT_DIR");
    if (folder.isEmpty())
      folder = pictures.path();
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/vocalink-configure-wayland-en.png")));
    m_backend->ChangeTrigger(session, QStringLiteral("lookup-selection-3"),
                             QStringLiteral("Meta+<b>D</b>"));
    QTRY_COMPARE_WITH_TIMEOUT(box->lblTrigger(3)->text(),
                              QStringLiteral("Hot key 3: Meta+<b>D</b>"), 10000);
    QCOMPARE(box->lblTrigger(3)->textFormat(), Qt::PlainText);
    QVERIFY(box->txtCommand()->text().endsWith(QStringLiteral(" --lookup-selection")));

    // The button asks the desktop again for all of them (a version-1 portal has no
    // configuration call): where the desktop opens its settings for them.
    const int bindsBefore = m_backend->BindCalls.size();
    box->cmdChange()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->BindCalls.size(), bindsBefore + 1, 10000);
    QCOMPARE(m_backend->BindCalls.last(), QStringList({QStringLiteral("lookup-selection"),
                                                       QStringLiteral("lookup-selection-3")}));
  }

  void newSessionWhenThePortalRestartsOrClosesIt() {
    if (!startPortal())
      QSKIP("no private bus with the portal frontend here");
    GlobalShortcutsPortal portal(client());
    portal.SetShortcuts(lookupShortcuts(1));
    portal.Start();
    QTRY_COMPARE_WITH_TIMEOUT(portal.CurrentState(), State::Ready, 15000);
    QCOMPARE(m_backend->SessionHandles.size(), 1);

    // The desktop closes the session: a new one follows.
    m_backend->CloseSession(m_backend->SessionHandles.last());
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->SessionHandles.size(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(portal.CurrentState(), State::Ready, 15000);

    // A desktop that keeps closing it is not pestered for ever.
    {
      GlobalShortcutsPortal refused(client());
      refused.SetShortcuts(lookupShortcuts(1));
      refused.Start();
      for (int closing = 0; closing < 4; ++closing) {
        QTRY_COMPARE_WITH_TIMEOUT(refused.CurrentState(), State::Ready, 15000);
        const int sessions = m_backend->SessionHandles.size();
        m_backend->CloseSession(refused.SessionHandle());
        if (closing < 3)
          QTRY_COMPARE_WITH_TIMEOUT(m_backend->SessionHandles.size(), sessions + 1, 15000);
      }
      QTRY_COMPARE_WITH_TIMEOUT(refused.CurrentState(), State::Failed, 15000);
    }

    // The portal restarts (an update, a crash): a new session with the new one.
    QString why;
    const int sessionsBefore = m_backend->SessionHandles.size();
    m_bus->StopPortal();
    QTRY_COMPARE_WITH_TIMEOUT(portal.CurrentState(), State::Unavailable, 15000);
    QVERIFY2(m_bus->StartPortal(&why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->SessionHandles.size(), sessionsBefore + 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(portal.CurrentState(), State::Ready, 15000);
    QSignalSpy activated(&portal, &GlobalShortcutsPortal::Activated);
    m_backend->Activate(portal.SessionHandle(), QStringLiteral("lookup-selection"));
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 10000);
    QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("lookup-selection"));
    // Binding happened once: the desktop kept the shortcuts for the token.
    QCOMPARE(m_backend->BindCalls.size(), 1);
  }

  void commandNamesTheProgramAsTheShellFindsIt() {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("vocalink"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString spaced = dir.filePath(QStringLiteral("my 'tools'/vocalink"));
    const struct {
      QString program, found;
      int slot;
      QString command;
    } cases[] = {
        {program, program, 0, QStringLiteral("vocalink --lookup-selection")},
        {program, program, 2, QStringLiteral("vocalink --lookup-selection 2")},
        // Another vocalink comes first on the path, or none is there: the full path.
        {program, QStringLiteral("/usr/bin/vocalink"), 1,
         program + QStringLiteral(" --lookup-selection 1")},
        {program, QString(), 3, program + QStringLiteral(" --lookup-selection 3")},
        {spaced, QString(), 0,
         QStringLiteral("'") + dir.path() +
             QStringLiteral("/my '\\''tools'\\''/vocalink' --lookup-selection")},
    };
    for (const auto &c : cases)
      QCOMPARE(DesktopShortcutsBox::LookupSelectionCommand(c.program, c.found, c.slot), c.command);
  }

  void withoutThePortalTheProgramFallsBackAndSaysSo() {
    QString why;
    m_bus = std::make_unique<PrivatePortalBus>();
    if (!m_bus->Start(&why))
      QSKIP(qPrintable(why));
    GlobalShortcutsPortal portal(client());
    portal.SetShortcuts(lookupShortcuts(1));
    portal.Start();
    QTRY_COMPARE_WITH_TIMEOUT(portal.CurrentState(), State::Unavailable, 15000);

    QTemporaryDir dir;
    SettingsStore store(SettingsStore::atPath(dir.filePath(QStringLiteral("Vocalink.conf"))));
    clsSettings settings(store, catalogue());
    frmConfigure dialog(settings, store, catalogue(), nullptr);
    dialog.SetDesktopShortcuts(&portal);
    DesktopShortcutsBox *box = dialog.fraDesktopShortcuts();
    QVERIFY(!box->isHidden());
    QCOMPARE(box->lblStatus()->text(), PortalStateText(State::Unavailable));
    QVERIFY(box->lblStatus()->text().contains(QStringLiteral("custom shortcut")));
    QVERIFY(box->cmdChange()->isHidden());
    for (int slot = 0; slot < 4; ++slot)
      QVERIFY(box->lblTrigger(slot)->isHidden());
    QVERIFY(box->txtCommand()->text().endsWith(QStringLiteral(" --lookup-selection")));
  }
};

QTEST_MAIN(tst_PortalShortcuts)
#include "tst_PortalShortcuts.moc"
