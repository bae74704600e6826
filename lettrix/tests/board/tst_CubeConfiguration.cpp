/*
 * Qt Test drives the dice configuration dialog over a board and game options that init rebuilds
 * before each test from a settings file in a temporary folder. Each test works the combo box and
 * the 25 cube boxes as a user would. It then checks what OK or Cancel left in the options, the
 * board and, in one test, the saved file. Combo index 0 is the editable custom layout and the
 * other entries are built-in layouts. The chosen index is what OK stores as CubeLayoutLanguage.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "board/clsBoard.h"
#include "board/frmCubeConfiguration.h"
#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "locale/LangStrings.h"
#include "options/clsGameOptions.h"

// The cube configuration dialog over a real board and real options.
class tst_CubeConfiguration final : public QObject {
  Q_OBJECT

private:
  // Holds Lettrix.conf for every test of the run.
  QTemporaryDir m_home;
  std::unique_ptr<clsGameOptions> m_options;
  std::unique_ptr<clsBoard> m_board;

  // Reads the built-in English layout from a throwaway board; this is the text the stored custom
  // layout holds by default.
  QString englishLayout() const {
    return cp1252::toQString(clsBoard().GetLanguageLayout(clsBoard::kLayoutEnglish));
  }

private slots:
  void initTestCase() { LettrixLang::SetLangOffset(LettrixLang::kEnglish); }

  // Deleting the file first matters: customFirstCubeReachesBoardAndOptions saves a custom layout,
  // and without the deletion the later tests would load that layout instead of the default.
  void init() {
    QFile::remove(m_home.filePath(QStringLiteral("Lettrix.conf")));
    m_options = std::make_unique<clsGameOptions>(
        SettingsStore::atPath(m_home.filePath(QStringLiteral("Lettrix.conf"))),
        clsGameOptions::Context{1000, m_home.path()});
    m_board = std::make_unique<clsBoard>();
    // The board starts from the same custom layout and language as the options, so after OK or
    // Cancel both can be compared with where they began.
    m_board->Init(cp1252::fromQString(m_options->CubeCustomLayout), m_options->CubeLayoutLanguage);
  }

  void builtInLayoutsAreReadOnly() {
    frmCubeConfiguration dialog(*m_options, *m_board);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dice Configuration"));
    // Index 1 is selected because the default CubeLayoutLanguage is 1, and its built-in layout
    // fills the boxes read-only.
    QCOMPARE(dialog.cboConfiguration->count(), 4);
    QCOMPARE(dialog.cboConfiguration->itemText(1), QStringLiteral("English version"));
    QCOMPARE(dialog.cboConfiguration->currentIndex(), 1);
    QCOMPARE(dialog.txtCube[0]->text(), QStringLiteral("QBZJXK"));
    QVERIFY(dialog.txtCube[0]->isReadOnly());
    dialog.show();
    dialog.txtCube[0]->setFocus();
    dialog.txtCube[0]->selectAll();
    QTest::keyClicks(dialog.txtCube[0], QStringLiteral("ABC"));
    QCOMPARE(dialog.txtCube[0]->text(), QStringLiteral("QBZJXK"));
    dialog.cboConfiguration->setCurrentIndex(0);
    QVERIFY(!dialog.txtCube[0]->isReadOnly());
  }

  void typingRule() {
    // Language 0 opens on the custom layout, so box 3 takes input.
    m_options->CubeLayoutLanguage = 0;
    frmCubeConfiguration dialog(*m_options, *m_board);
    dialog.show();
    QLineEdit *box = dialog.txtCube[3];
    box->clear();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("a5 q-"));
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Ntilde, QStringLiteral("ñ"), Qt::NoModifier);
    // Typing "a5 q-" and then ñ leaves "AQÑ": letters become capitals, while digits, spaces and
    // dashes never get in.
    QCOMPARE(box->text(), QStringLiteral("AQÑ"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("AQ"));
    // Pasted text follows the same rule, and a box holds six letters.
    box->clear();
    box->insert(QStringLiteral("x1 y-z"));
    QCOMPARE(box->text(), QStringLiteral("XYZ"));
    box->clear();
    box->insert(QStringLiteral("abcdefgh"));
    QCOMPARE(box->text(), QStringLiteral("ABCDEF"));
  }

  // A custom layout is taken only as the stored one is read back: six tile
  // letters (A to Z, Ñ) on every cube. Letters no tile shows do not get in,
  // and OK waits until every box is full.
  void customLayoutIsTakenOnlyWhole() {
    m_options->CubeLayoutLanguage = 1;
    frmCubeConfiguration dialog(*m_options, *m_board);
    dialog.show();
    QVERIFY(dialog.cmdOK->isEnabled());
    dialog.cboConfiguration->setCurrentIndex(0);
    QVERIFY(dialog.cmdOK->isEnabled()); // the stored custom layout is whole

    QLineEdit *box = dialog.txtCube[3];
    box->clear();
    // é, ç and ß are dropped, leaving three letters. OK therefore turns off, and a click on it
    // leaves the dialog open and the options as loaded.
    box->insert(QStringLiteral("\u00E9a\u00E7b\u00DFc"));
    QCOMPARE(box->text(), QStringLiteral("ABC"));
    QVERIFY(!dialog.cmdOK->isEnabled());
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_options->CubeLayoutLanguage, 1);
    QCOMPARE(m_options->CubeCustomLayout, englishLayout());

    // A built-in layout can always be taken.
    dialog.cboConfiguration->setCurrentIndex(2);
    // For a built-in entry OK does not wait on box 3, which still holds only three letters.
    QVERIFY(dialog.cmdOK->isEnabled());
    dialog.cboConfiguration->setCurrentIndex(0);
    box->clear();
    box->insert(QStringLiteral("abc\u00F1\u00D1d"));
    QCOMPARE(box->text(), QStringLiteral("ABCÑÑD"));
    QVERIFY(dialog.cmdOK->isEnabled());
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_options->CubeLayoutLanguage, 0);
    // ñ and Ñ both become Ñ. Box 3 fills characters 18 to 23 of the stored text (3 × 6), and the
    // whole text still passes the board's layout check.
    QCOMPARE(m_options->CubeCustomLayout.mid(18, 6), QStringLiteral("ABCÑÑD"));
    QVERIFY(clsBoard::IsLayoutText(cp1252::fromQString(m_options->CubeCustomLayout)));
  }

  void customFirstCubeReachesBoardAndOptions() {
    frmCubeConfiguration dialog(*m_options, *m_board);
    dialog.show();
    dialog.cboConfiguration->setCurrentIndex(0);
    dialog.txtCube[0]->clear();
    dialog.txtCube[0]->setFocus();
    QTest::keyClicks(dialog.txtCube[0], QStringLiteral("abcdef"));
    // Every other cube shows only Z, so the A-F tile is cube 0's.
    for (int i = 1; i < 25; ++i) {
      dialog.txtCube[static_cast<std::size_t>(i)]->clear();
      QTest::keyClicks(dialog.txtCube[static_cast<std::size_t>(i)], QStringLiteral("zzzzzz"));
    }
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QCOMPARE(m_options->CubeLayoutLanguage, 0);
    // 25 cubes of six letters make the 150 characters, and the board received the same text as the
    // options.
    QVERIFY(m_options->CubeCustomLayout.startsWith(QStringLiteral("ABCDEF")));
    QCOMPARE(m_options->CubeCustomLayout.size(), 150);
    QVERIFY(m_board->CustomLayout().starts_with("ABCDEF"));
    for (int round = 0; round < 5; ++round) {
      m_board->Generate();
      int fromCubeZero = 0;
      for (int t = 0; t < 25; ++t) {
        const std::string value = m_board->TileValue(t);
        if (value != "Z") {
          QVERIFY(value.size() == 1 && value[0] >= 'A' && value[0] <= 'F');
          ++fromCubeZero;
        }
      }
      // In each of five generated boards exactly one of the 25 tiles is not Z, and that tile is a
      // letter from A to F, so cube 0 lands on the board once per generation.
      QCOMPARE(fromCubeZero, 1);
    }
    // Saved as any option at the end of the run.
    QVERIFY(m_options->Save());
    SettingsStore back = SettingsStore::atPath(m_home.filePath(QStringLiteral("Lettrix.conf")));
    QVERIFY(back.value(QStringLiteral("Options"), QStringLiteral("CubeLayout"))
                .startsWith(QStringLiteral("ABCDEFZZZ")));
    QCOMPARE(back.value(QStringLiteral("Options"), QStringLiteral("CubeLayoutLanguage")),
             QStringLiteral("0"));
  }

  void confirmingBuiltInKeepsCustom() {
    const QString custom = m_options->CubeCustomLayout;
    frmCubeConfiguration dialog(*m_options, *m_board);
    dialog.show();
    dialog.cboConfiguration->setCurrentIndex(0);
    dialog.txtCube[0]->clear();
    QTest::keyClicks(dialog.txtCube[0], QStringLiteral("abcdef"));
    dialog.cboConfiguration->setCurrentIndex(2);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    // The edits to box 0 are thrown away: the language becomes 2, and the options and the board
    // keep the custom layout they had.
    QCOMPARE(m_options->CubeLayoutLanguage, 2);
    QCOMPARE(m_options->CubeCustomLayout, custom);
    QCOMPARE(cp1252::toQString(m_board->CustomLayout()), custom);
  }

  void reselectingDropsEditsAndCancelChangesNothing() {
    const QString custom = m_options->CubeCustomLayout;
    frmCubeConfiguration dialog(*m_options, *m_board);
    dialog.show();
    dialog.cboConfiguration->setCurrentIndex(0);
    dialog.txtCube[0]->clear();
    QTest::keyClicks(dialog.txtCube[0], QStringLiteral("abcdef"));
    dialog.cboConfiguration->setCurrentIndex(3);
    dialog.cboConfiguration->setCurrentIndex(0);
    // Leaving for entry 3 and coming back reloads the stored layout into the boxes, dropping the
    // edit.
    QCOMPARE(dialog.txtCube[0]->text(), custom.left(6));
    dialog.txtCube[0]->clear();
    QTest::keyClicks(dialog.txtCube[0], QStringLiteral("abcdef"));
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m_options->CubeLayoutLanguage, 1);
    QCOMPARE(m_options->CubeCustomLayout, custom);
    QCOMPARE(custom, englishLayout());
    QCOMPARE(cp1252::toQString(m_board->CustomLayout()), custom);
  }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_CubeConfiguration)
#include "tst_CubeConfiguration.moc"
