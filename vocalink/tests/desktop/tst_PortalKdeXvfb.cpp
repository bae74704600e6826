// The real KDE stack behind the portal: kglobalaccel and xdg-desktop-portal-kde on an X
// server of the test's own, the xdg-desktop-portal frontend on a private bus. The program's
// session registers its hot keys there; a real key press through the X server (xdotool)
// looks up the word another program (xclip) selected.
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "PortalSupport.h"
#include "XvfbSupport.h"
#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"
#include "desktop/DesktopIntegration.h"
#include "desktop/GlobalShortcutsPortal.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"

class tst_PortalKdeXvfb final : public QObject {
  Q_OBJECT

  XvfbServer m_x;
  std::unique_ptr<PrivatePortalBus> m_bus;

private slots:
  void initTestCase() {
    QString why;
    for (const char *tool : {"xdotool", "xclip"})
      if (!HaveTool(QString::fromLatin1(tool)))
        QSKIP("xdotool and xclip are needed");
    if (!m_x.Start(&why))
      QSKIP(qPrintable(why));
    m_bus = std::make_unique<PrivatePortalBus>();
    if (!m_bus->Start(&why))
      QSKIP(qPrintable(why));
    if (!m_bus->StartOnBus(QStringLiteral("/usr/bin/kglobalaccel5"),
                           QStringLiteral("org.kde.kglobalaccel"), m_x.Display(), &why) ||
        !m_bus->StartOnBus(QStringLiteral("/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"),
                           QStringLiteral("org.freedesktop.impl.portal.desktop.kde"), m_x.Display(),
                           &why) ||
        !m_bus->StartKdePortal(&why))
      QSKIP(qPrintable(why));
    qputenv("DISPLAY", m_x.Display().toUtf8());
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
  }
  void cleanupTestCase() { m_bus.reset(); }

  void keyPressThroughKglobalaccelLooksUpTheSelection() {
    LangOffset = 1000;
    InterfaceLanguageCode = "en";
    QTemporaryDir dir;
    SettingsStore store(SettingsStore::atPath(dir.filePath(QStringLiteral("Vocalink.conf"))));
    store.setValue(QStringLiteral("Desktop"), QStringLiteral("NoTrayNoticeShown"),
                   QStringLiteral("True"));
    static const CatalogueLoad load = LoadCatalogue("");
    clsSettings settings(store, load.Catalogue);
    frmMain window(load.Catalogue);
    window.SetMessageHandler([](const QString &) {});
    DesktopIntegration desktop(window, settings, store, load.Catalogue);
    desktop.SetTrayAvailable(false);
    desktop.UsePortal(m_bus->Connect(QStringLiteral("program")));
    window.Load({});
    desktop.Start();
    QVERIFY(desktop.Portal());
    QTRY_COMPARE_WITH_TIMEOUT(desktop.Portal()->CurrentState(), GlobalShortcutsPortal::State::Ready,
                              20000);

    // The desktop took the preferred trigger and says so.
    const QString trigger = desktop.Portal()->Trigger(QStringLiteral("lookup-selection"));
    QVERIFY2(trigger.contains(QStringLiteral("F10")), qPrintable(trigger));

    QVERIFY(m_x.SetPrimary(QStringLiteral("casa")));
    // kglobalaccel grabs the key once the component is registered.
    bool looked = false;
    for (int attempt = 0; attempt < 10 && !looked; ++attempt) {
      QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
      looked = QTest::qWaitFor(
          [&] { return window.cboWord()->currentText() == QLatin1String("casa"); }, 1500);
    }
    QVERIFY2(looked, qPrintable(QStringLiteral("trigger: ") +
                                desktop.Portal()->Trigger(QStringLiteral("lookup-selection"))));
  }
};

QTEST_MAIN(tst_PortalKdeXvfb)
#include "tst_PortalKdeXvfb.moc"
