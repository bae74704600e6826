// The lookup tool's settings and the stored interface language, over a real
// settings file in a temporary folder.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"

// Every test works on one file, Vocalink.conf, in a temporary folder. init deletes the file, so a
// test starts from first-run defaults unless it writes values first with store().
class tst_clsSettings final : public QObject {
  Q_OBJECT

private:
  // The catalogue is loaded once, on first use, in a function-local static and shared by every
  // test. clsSettings is given it, and the tests below check stored dictionary codes against it.
  const CatalogueData &catalogue() {
    static const CatalogueLoad load = LoadCatalogue("");
    return load.Catalogue;
  }
  QString path() const { return m_dir.filePath(QStringLiteral("Vocalink.conf")); }
  // Opens its own store, writes one value and syncs. This puts the value in the file before the
  // clsSettings under test opens the same path again.
  void store(const QString &section, const QString &key, const QString &value) {
    SettingsStore s = SettingsStore::atPath(path());
    s.setValue(section, key, value);
    s.sync();
  }

  QTemporaryDir m_dir;

private slots:
  void init() { QFile::remove(path()); }
  // Returns the language globals to unset after each test, because SetLanguage changes them.
  void cleanup() {
    LangOffset = -1;
    InterfaceLanguageCode.clear();
  }

  // Builds settings over a missing file and checks every default.
  void firstRunDefaults() {
    SettingsStore s = SettingsStore::atPath(path());
    const clsSettings settings(s, catalogue());
    // Dictionary(0) is the one stored under the "Startup" key, as storedCodesAreChecked shows.
    QCOMPARE(settings.Dictionary(0), QStringLiteral("000"));
    // GetFrom reads the first digit of the code, GetTo the second and GetDict the third. For "000"
    // both languages read "ES" and the dictionary is 0.
    QCOMPARE(settings.GetFrom(0), std::string("ES"));
    QCOMPARE(settings.GetTo(0), std::string("ES"));
    QCOMPARE(settings.GetDict(0), 0);
    QCOMPARE(settings.DefaultHotkey(), QStringLiteral("4,121"));
    // Hotkeys exist for indexes 1 to 3 only; the default hot key has its own accessor.
    for (int i = 1; i <= 3; ++i) {
      QCOMPARE(settings.Hotkey(i), QString());
      QCOMPARE(settings.Dictionary(i), QStringLiteral("000"));
    }
    // The same default is checked twice, in decimal and in hex: 14811129 = 0xE1FFF9.
    QCOMPARE(settings.BackColor(), 14811129u);
    QCOMPARE(settings.BackColor(), 0xE1FFF9u);
    QCOMPARE(settings.FontName(), QStringLiteral("Lucida Sans Unicode"));
    QCOMPARE(settings.FontSize(), 8);
    QVERIFY(!settings.UseRegexpFind());
    QVERIFY(!settings.CaseSensitiveFind());
    // Loading writes nothing.
    QVERIFY(!QFile::exists(path()));
  }

  // Each row is a value written to both Dictionary2 and Startup, plus the code expected back. The
  // two-digit "10" is padded to "010". Values that are not a known code fall back to "000": "999",
  // "009", "140", empty, non-numeric and negative.
  void storedCodesAreChecked_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("valid") << "104"
                           << "104";
    QTest::newRow("leading zero") << "010"
                                  << "010";
    QTest::newRow("short form") << "10"
                                << "010";
    QTest::newRow("end marker") << "999"
                                << "000";
    QTest::newRow("between codes") << "009"
                                   << "000";
    QTest::newRow("no pair") << "140"
                             << "000";
    QTest::newRow("empty") << ""
                           << "000";
    QTest::newRow("not a number") << "abc"
                                  << "000";
    QTest::newRow("negative") << "-10"
                              << "000";
  }
  void storedCodesAreChecked() {
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    store(QStringLiteral("Dictionaries"), QStringLiteral("Dictionary2"), stored);
    store(QStringLiteral("Dictionaries"), QStringLiteral("Startup"), stored);
    SettingsStore s = SettingsStore::atPath(path());
    const clsSettings settings(s, catalogue());
    QCOMPARE(settings.Dictionary(2), loaded);
    QCOMPARE(settings.Dictionary(0), loaded);
  }

  // "110" reads as EN, EN and dictionary 0; "104" reads as EN, ES and dictionary 4.
  void codeDigits() {
    store(QStringLiteral("Dictionaries"), QStringLiteral("Dictionary2"), QStringLiteral("110"));
    store(QStringLiteral("Dictionaries"), QStringLiteral("Dictionary3"), QStringLiteral("104"));
    SettingsStore s = SettingsStore::atPath(path());
    clsSettings settings(s, catalogue());
    QCOMPARE(settings.GetFrom(2), std::string("EN"));
    QCOMPARE(settings.GetTo(2), std::string("EN"));
    QCOMPARE(settings.GetDict(2), 0);
    QCOMPARE(settings.GetFrom(3), std::string("EN"));
    QCOMPARE(settings.GetTo(3), std::string("ES"));
    QCOMPARE(settings.GetDict(3), 4);
    // A code set through the property is not checked; a damaged one reads as
    // far as it can.
    settings.setDictionary(1, QStringLiteral("9x"));
    // The setter keeps "9x" without checking it. After that, GetFrom returns "0" and GetDict
    // returns 0.
    QCOMPARE(settings.GetFrom(1), std::string("0"));
    QCOMPARE(settings.GetDict(1), 0);
    // codeExists asks the catalogue directly: code 880 is present and 999 is not.
    QVERIFY(settings.codeExists(880));
    QVERIFY(!settings.codeExists(999));
  }

  // Valid indexes are 1 to 3 for Hotkey and 0 to 3 for Dictionary. Outside those ranges the
  // getters return an empty string.
  void indexesOutOfRange() {
    SettingsStore s = SettingsStore::atPath(path());
    clsSettings settings(s, catalogue());
    QCOMPARE(settings.Hotkey(0), QString());
    QCOMPARE(settings.Hotkey(4), QString());
    QCOMPARE(settings.Dictionary(-1), QString());
    QCOMPARE(settings.Dictionary(4), QString());
    // The setters with index 4 are called only to show that they return normally. GetDict and
    // GetFrom at index 7 return 0 and "0".
    settings.setHotkey(4, QStringLiteral("2,81"));
    settings.setDictionary(4, QStringLiteral("010"));
    QCOMPARE(settings.GetDict(7), 0);
    QCOMPARE(settings.GetFrom(7), std::string("0"));
  }

  // Writes through one clsSettings in an inner scope and saves. It then reads back both the raw
  // file and a fresh clsSettings over the same path.
  void saveAndReload() {
    {
      SettingsStore s = SettingsStore::atPath(path());
      clsSettings settings(s, catalogue());
      settings.setDictionary(0, QStringLiteral("011"));
      settings.setDefaultHotkey(QStringLiteral("2,81"));
      settings.setHotkey(1, QStringLiteral("6,112"));
      settings.setDictionary(1, QStringLiteral("104"));
      settings.setHotkey(3, QStringLiteral("1,65"));
      settings.setBackColor(0x00FF8040u);
      settings.setFontName(QStringLiteral("DejaVu Sans"));
      settings.setFontSize(11);
      settings.setUseRegexpFind(true);
      settings.setCaseSensitiveFind(true);
      // SaveSettings returns true on success. In these tests it is the only call that writes the
      // file.
      QVERIFY(settings.SaveSettings());
    }
    SettingsStore s = SettingsStore::atPath(path());
    // Booleans are stored as "True"/"False" text and the colour as a decimal number: 0x00FF8040 =
    // 255*65536 + 128*256 + 64 = 16744512.
    QCOMPARE(s.value(QStringLiteral("Find"), QStringLiteral("RegExp")), QStringLiteral("True"));
    QCOMPARE(s.value(QStringLiteral("Colors"), QStringLiteral("BackColor")),
             QStringLiteral("16744512"));
    // Hotkey2 was never set, so it reads back as empty.
    QCOMPARE(s.value(QStringLiteral("Hotkeys"), QStringLiteral("Hotkey2")), QString());
    // SaveSettings does not write the interface language; SetLanguage stores that.
    QVERIFY(!s.contains(QStringLiteral("General"), QStringLiteral("InterfaceLanguage")));

    const clsSettings again(s, catalogue());
    QCOMPARE(again.Dictionary(0), QStringLiteral("011"));
    QCOMPARE(again.DefaultHotkey(), QStringLiteral("2,81"));
    QCOMPARE(again.Hotkey(1), QStringLiteral("6,112"));
    QCOMPARE(again.Dictionary(1), QStringLiteral("104"));
    QCOMPARE(again.Hotkey(2), QString());
    QCOMPARE(again.Hotkey(3), QStringLiteral("1,65"));
    // Setting hot key 3 does not give it a dictionary, so its code stays "000".
    QCOMPARE(again.Dictionary(3), QStringLiteral("000"));
    QCOMPARE(again.BackColor(), 0x00FF8040u);
    QCOMPARE(again.FontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(again.FontSize(), 11);
    QVERIFY(again.UseRegexpFind());
    QVERIFY(again.CaseSensitiveFind());
  }

  // The setters change only the object. The scope closes without SaveSettings, so a new load still
  // sees the defaults.
  void changesWithoutSaveAreLost() {
    {
      SettingsStore s = SettingsStore::atPath(path());
      clsSettings settings(s, catalogue());
      settings.setUseRegexpFind(true);
      settings.setFontSize(20);
    }
    SettingsStore s = SettingsStore::atPath(path());
    const clsSettings again(s, catalogue());
    QVERIFY(!again.UseRegexpFind());
    QCOMPARE(again.FontSize(), 8);
  }

  // Values that do not parse as their type fall back to the first-run defaults, and so does an
  // empty default hotkey.
  void damagedValuesFallBack() {
    store(QStringLiteral("Colors"), QStringLiteral("BackColor"), QStringLiteral("pale"));
    store(QStringLiteral("Fonts"), QStringLiteral("FontSize"), QStringLiteral("big"));
    store(QStringLiteral("Find"), QStringLiteral("CaseSensitive"), QStringLiteral("maybe"));
    store(QStringLiteral("Hotkeys"), QStringLiteral("Default"), QString());
    SettingsStore s = SettingsStore::atPath(path());
    const clsSettings settings(s, catalogue());
    QCOMPARE(settings.BackColor(), 0xE1FFF9u);
    QCOMPARE(settings.FontSize(), 8);
    QVERIFY(!settings.CaseSensitiveFind());
    QCOMPARE(settings.DefaultHotkey(), QStringLiteral("4,121"));
  }

  // Each row is the choice passed to SetLanguage, the LangOffset it sets and the code it stores.
  // Case is ignored, and an unknown code falls back to Spanish with offset 0.
  void setLanguageStoresTheCode_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("code");
    QTest::newRow("Catalan upper case") << "CA" << 2000 << "ca";
    QTest::newRow("English") << "en" << 1000 << "en";
    QTest::newRow("unknown") << "xx" << 0 << "es";
  }
  void setLanguageStoresTheCode() {
    QFETCH(QString, choice);
    QFETCH(int, offset);
    QFETCH(QString, code);
    SettingsStore s = SettingsStore::atPath(path());
    // SetLanguage sets both globals and writes the file. The check rereads the file through a new
    // store.
    SetLanguage(s, choice);
    QCOMPARE(LangOffset, offset);
    QCOMPARE(QString::fromStdString(InterfaceLanguageCode), code);
    const SettingsStore reread = SettingsStore::atPath(path());
    QCOMPARE(StoredInterfaceLanguage(reread), code);
  }

  void setLanguageByIndexAndTexts() {
    SettingsStore s = SettingsStore::atPath(path());
    // This overload takes a list position: 1 is English and 0 is Spanish.
    SetLanguage(s, 1);
    QCOMPARE(StoredInterfaceLanguage(s), QStringLiteral("en"));
    // LoadLangText replaces each placeholder with the text paired with it, and the replacement
    // carries its own leading space. In the Spanish text 520 the %1 sits in the middle of the
    // sentence.
    QCOMPARE(LoadLangText(520, {{QStringLiteral("%1"), QStringLiteral(" 'casa'")}}),
             QStringLiteral("Find 'casa'"));
    SetLanguage(s, 0);
    QCOMPARE(LoadLangText(504), QStringLiteral("Cambio Rápido"));
    QCOMPARE(LoadLangText(520, {{QStringLiteral("%1"), QStringLiteral(" 'casa'")}}),
             QStringLiteral("Buscar 'casa' en el diccionario"));
  }
};

QTEST_MAIN(tst_clsSettings)
#include "tst_clsSettings.moc"
