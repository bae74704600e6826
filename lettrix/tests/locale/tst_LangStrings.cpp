/*
 * Tests the three-language string table and the code that picks, stores and applies the interface
 * language. Strings are looked up by id plus a language offset set through SetLangOffset, which is
 * global, so cleanup puts it back to English after each test. Settings go to one Lettrix.conf in a
 * temporary folder shared by every test of the class; tests that need a clean start remove the
 * file first. The cases cover lookup and placeholder substitution, SetLanguage and SettleLanguage
 * at start-up, captions from tags, the language chooser and the About box.
 */
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/SettingsStore.h"
#include "locale/LangStrings.h"
#include "locale/TagCaptions.h"
#include "locale/frmAbout.h"
#include "locale/frmChooseLanguage.h"

using namespace LettrixLang;

class tst_LangStrings final : public QObject {
  Q_OBJECT

private:
  QTemporaryDir m_dir;
  // Each call opens a new store on the same file, so values written through one are read by the
  // next.
  SettingsStore store() const {
    return SettingsStore::atPath(m_dir.path() + QStringLiteral("/Lettrix.conf"));
  }

private slots:
  void cleanup() { SetLangOffset(kEnglish); }

  // The ranges add 2 + 36 + 55 + 30 = 123 ids; the five small blocks add 5, 6, 3, 5 and 5 (350 and
  // 400 take the last branch, running to first + 4), and 260 to 265 adds 6, giving 153.
  void everyIdExistsInAllThreeBlocks() {
    std::vector<int> ids = {1, 2};
    for (int id = 50; id <= 85; ++id)
      ids.push_back(id);
    for (int id = 100; id <= 154; ++id)
      ids.push_back(id);
    for (int id = 220; id <= 249; ++id)
      ids.push_back(id);
    for (int first : {200, 250, 300, 350, 400})
      for (int id = first; id <= first + (first == 250   ? 5
                                          : first == 300 ? 2
                                          : first == 200 ? 4
                                                         : 4);
           ++id)
        ids.push_back(id);
    // The computer opponent's menu and player name.
    for (int id = 260; id <= 265; ++id)
      ids.push_back(id);
    // The count guards the range arithmetic above, so a changed range shows up here instead of as
    // a quietly shorter check.
    QCOMPARE(ids.size(), std::size_t(153));
    for (int id : ids)
      for (int offset : {kSpanish, kEnglish, kItalian})
        QVERIFY2(HasString(id, offset),
                 qPrintable(QStringLiteral("id %1 + %2").arg(id).arg(offset)));
    // Ids just past the ranges are reported missing.
    QVERIFY(!HasString(3, kEnglish));
    QVERIFY(!HasString(86, kSpanish));
  }

  void textsOfTheThreeLanguages() {
    struct Case {
      int id;
      const char *es, *en, *it;
    };
    const Case cases[] = {
        {1, "Cargando Lettrix...", "Loading Lettrix...", "Carica Lettrix..."},
        {2, "Lettrix", "Lettrix", "Lettrix"},
        {200, "Acerca de Lettrix", "About Lettrix", "Informazioni su Lettrix"},
        {129, "|1 ganó!!!", "|1 won!!!", "|1 ha vinto!!!"},
        {131, "|1 está listo", "|1 is ready", "|1 è pronto"},
        {135, "FIN DE PARTIDA", "Game Over", "FINE DELLA PARTITA"},
        {141, "GAME CANCELLED", "GAME CANCELLED", "PARTITA ANNULLATA"},
        {147, "TIEMPO EXTRA", "EXTRA TIME", "TEMPO EXTRA"},
        {150, "--- Jugador |1 desconectado ---", "--- Player |1 disconnected ---",
         "--- Giocatore |1 disconnesso ---"},
        {139, "¿Desea terminar la partida actual?", "Do you want to end the current game?",
         "Vuoi terminare la partita in corso?"},
    };
    // The offset switches inside each case, so every id is checked in all three languages.
    for (const auto &c : cases) {
      SetLangOffset(kSpanish);
      QCOMPARE(LoadLangString(c.id), QString::fromUtf8(c.es));
      SetLangOffset(kEnglish);
      QCOMPARE(LoadLangString(c.id), QString::fromUtf8(c.en));
      SetLangOffset(kItalian);
      QCOMPARE(LoadLangString(c.id), QString::fromUtf8(c.it));
    }
  }

  void placeholdersAreReplacedInOnePass() {
    SetLangOffset(kEnglish);
    QCOMPARE(LoadLangString(131, {{QStringLiteral("|1"), QStringLiteral("Ana")}}),
             QStringLiteral("Ana is ready"));
    // A name holding the placeholder itself stays as typed.
    QCOMPARE(LoadLangString(131, {{QStringLiteral("|1"), QStringLiteral("x|1y")}}),
             QStringLiteral("x|1y is ready"));
    // "/n" marks line breaks in string 203; mapping it to LineBreak gives two newlines, and
    // without the map the marker stays.
    const QString thanks = LoadLangString(203, {{QStringLiteral("/n"), LineBreak()}});
    QVERIFY(!thanks.contains(QLatin1String("/n")));
    QCOMPARE(thanks.count(QLatin1Char('\n')), 2);
    QVERIFY(LoadLangString(203).contains(QLatin1String("/n")));
  }

  // A value may be a code or a digit for the language's place (0 Spanish, 1 English, 2 Italian);
  // either way the code is what gets stored.
  void setLanguageStoresTheCode() {
    SettingsStore settings = store();
    struct Case {
      const char *value;
      std::int32_t offset;
      const char *stored;
    };
    const Case cases[] = {{"es", kSpanish, "es"},
                          {"1", kEnglish, "en"},
                          {"2", kItalian, "it"},
                          {"0", kSpanish, "es"},
                          {"en", kEnglish, "en"}};
    for (const auto &c : cases) {
      QVERIFY(SetLanguage(QString::fromLatin1(c.value), settings));
      QCOMPARE(LangOffset(), c.offset);
      QCOMPARE(settings.value(QStringLiteral("Options"), QStringLiteral("Language")),
               QString::fromLatin1(c.stored));
    }
    // Anything else is stored as given and leaves the language as it was.
    QVERIFY(!SetLanguage(QStringLiteral("fr"), settings));
    // Still English from the last case above.
    QCOMPARE(LangOffset(), kEnglish);
    QCOMPARE(settings.value(QStringLiteral("Options"), QStringLiteral("Language")),
             QStringLiteral("fr"));
  }

  // The chooser callback runs only when the stored value is missing, empty or not an exact
  // lowercase code, so "EN" is asked about like "fr". The callback picks Italian through
  // SetLanguage, which is why every asked case ends in Italian.
  void startUpAsksOnlyWithoutAUsableStoredLanguage() {
    struct Case {
      const char *stored; // null: no value
      bool asked;
      std::int32_t offset;
    };
    const Case cases[] = {{nullptr, true, kItalian}, {"", true, kItalian},
                          {"fr", true, kItalian},    {"EN", true, kItalian},
                          {"en", false, kEnglish},   {"es", false, kSpanish}};
    for (const auto &c : cases) {
      // Removing the file means each case sees only its own stored value.
      QFile::remove(m_dir.path() + QStringLiteral("/Lettrix.conf"));
      SettingsStore settings = store();
      if (c.stored != nullptr)
        settings.setValue(QStringLiteral("Options"), QStringLiteral("Language"),
                          QString::fromLatin1(c.stored));
      // kNone clears the language left by the previous case.
      SetLangOffset(kNone);
      bool asked = false;
      QVERIFY(SettleLanguage(settings, [&] {
        asked = true;
        SetLanguage(QStringLiteral("2"), settings);
      }));
      QCOMPARE(asked, c.asked);
      QCOMPARE(LangOffset(), c.offset);
    }
    // The chooser cancelled: no language, the program ends.
    QFile::remove(m_dir.path() + QStringLiteral("/Lettrix.conf"));
    SettingsStore settings = store();
    SetLangOffset(kNone);
    // A callback that sets nothing leaves no language, and SettleLanguage returns false.
    QVERIFY(!SettleLanguage(settings, [] {}));
  }

  // The tag may be an int or a digit string; labels, buttons and check boxes get their text and
  // group boxes their title, while untagged widgets keep their text.
  void tagCaptionsFillLabelsButtonsAndFrames() {
    SetLangOffset(kItalian);
    QDialog form;
    auto *label = new QLabel(&form);
    label->setProperty(kTagProperty, 51);
    auto *button = new QPushButton(&form);
    button->setProperty(kTagProperty, QStringLiteral("80"));
    auto *check = new QCheckBox(&form);
    check->setProperty(kTagProperty, 57);
    auto *frame = new QGroupBox(&form);
    frame->setProperty(kTagProperty, 54);
    auto *untagged = new QLabel(QStringLiteral("keep"), &form);
    ApplyTagCaptions(&form);
    QCOMPARE(label->text(), QStringLiteral("Soprannome:"));
    QCOMPARE(button->text(), QStringLiteral("Annulla"));
    QCOMPARE(check->text(), QStringLiteral("Parole nascoste durante la partita"));
    QCOMPARE(frame->title(), QStringLiteral("Opzioni di gioco"));
    QCOMPARE(untagged->text(), QStringLiteral("keep"));
  }

  // List rows run Spanish, English, Italian, matching offsets row * 1000: 0, 1000 and 2000.
  void chooserStoresTheChosenLanguage() {
    const char *codes[] = {"es", "en", "it"};
    for (int row = 0; row < 3; ++row) {
      SetLangOffset(kNone);
      SettingsStore settings = store();
      frmChooseLanguage chooser(settings);
      QCOMPARE(chooser.lstLanguage->count(), 3);
      QCOMPARE(chooser.lstLanguage->currentRow(), 0); // Español preselected
      chooser.lstLanguage->setCurrentRow(row);
      chooser.cmdAccept->click();
      QCOMPARE(chooser.result(), int(QDialog::Accepted));
      QCOMPARE(settings.value(QStringLiteral("Options"), QStringLiteral("Language")),
               QString::fromLatin1(codes[row]));
      QCOMPARE(LangOffset(), row * 1000);
    }
    SetLangOffset(kNone);
    QFile::remove(m_dir.path() + QStringLiteral("/Lettrix.conf"));
    SettingsStore settings = store();
    frmChooseLanguage chooser(settings);
    // After Command1 no language is set and nothing is stored; the file was removed first so an
    // earlier row's value cannot mask this.
    chooser.Command1->click();
    QCOMPARE(LangOffset(), kNone);
    QVERIFY(!settings.contains(QStringLiteral("Options"), QStringLiteral("Language")));
  }

  // The offset is set before the box is built, and its texts must come out in Spanish with the
  // author placeholder filled and the licence shown as plain text.
  void aboutBoxSpeaksTheInterfaceLanguage() {
    SetLangOffset(kSpanish);
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Acerca de Lettrix"));
    QCOMPARE(about.lblProgram->text(), QStringLiteral("Lettrix"));
    QVERIFY(about.lblAuthor->text().startsWith(QStringLiteral("Autor: ")));
    QVERIFY(!about.lblAuthor->text().contains(QLatin1String("|1")));
    QVERIFY(about.lblVersion->text().contains(QLatin1String("(Build ")));
    QVERIFY(about.txtAcknowledgements->isReadOnly());
    QVERIFY(about.txtAcknowledgements->toPlainText().contains(QLatin1Char('\n')));
    QVERIFY(about.lblWeb->text().contains(frmAbout::WebAddress()));
    QVERIFY(about.lblLicence->text().contains(QLatin1String("GNU")));
    QCOMPARE(about.lblLicence->textFormat(), Qt::PlainText);
  }
};

QTEST_MAIN(tst_LangStrings)
#include "tst_LangStrings.moc"
