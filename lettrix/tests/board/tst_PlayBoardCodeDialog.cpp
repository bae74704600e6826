#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "board/BoardCode.h"
#include "board/frmPlayBoardCode.h"
#include "locale/LangStrings.h"

// The dialog that asks for a board code, shown on the offscreen platform.
class tst_PlayBoardCodeDialog final : public QObject {
  Q_OBJECT

private:
  static QString code() {
    return QString::fromStdString(
        BoardCode::Make(BoardCode::Language::English, "WWWWWMMMMMWWWWWMMMMMWWWWW"));
  }

private slots:
  // A whole code in wide letters shows in the box, and the title has room,
  // in each language.
  void wideEnoughForAWholeCode() {
    for (const std::int32_t language :
         {LettrixLang::kEnglish, LettrixLang::kSpanish, LettrixLang::kItalian}) {
      LettrixLang::SetLangOffset(language);
      frmPlayBoardCode dialog;
      dialog.SetCode(code());
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      QLineEdit *box = dialog.txtCode();
      const QMargins margins = box->textMargins();
      QVERIFY2(box->fontMetrics().horizontalAdvance(code()) + margins.left() + margins.right() <
                   box->contentsRect().width(),
               qPrintable(LettrixLang::LanguageCode()));
      QVERIFY2(dialog.width() > dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) +
                                    dialog.fontMetrics().height() * 6,
               qPrintable(LettrixLang::LanguageCode()));
    }
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }

  // A code that does not read keeps the dialog open with the reason, and the
  // text as typed to be mended; a good one closes it.
  void aBadCodeKeepsTheText() {
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
    QString mistyped = code();
    mistyped[5] = QLatin1Char('A');
    frmPlayBoardCode dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    struct Case {
      const char *name;
      QString typed;
      int message;
    };
    const Case cases[] = {
        {"empty", QString(), 243},
        {"wrong length", code().left(20), 245},
        {"wrong check letter", mistyped, 247},
    };
    for (const Case &c : cases) {
      dialog.txtCode()->clear();
      QTest::keyClicks(dialog.txtCode(), c.typed);
      dialog.buttons()->button(QDialogButtonBox::Ok)->click();
      QVERIFY2(dialog.isVisible(), c.name);
      QCOMPARE(accepted.count(), 0);
      QCOMPARE(dialog.txtCode()->text(), c.typed);
      QVERIFY2(dialog.lblProblem()->isVisible(), c.name);
      QCOMPARE(dialog.lblProblem()->text(), LettrixLang::LoadLangString(c.message));
    }
    // Mending the text takes the message away; the mended code is played.
    dialog.txtCode()->end(false);
    QTest::keyClick(dialog.txtCode(), Qt::Key_Backspace);
    QVERIFY(!dialog.lblProblem()->isVisible());
    QTest::keyClicks(dialog.txtCode(), code().right(1));
    dialog.txtCode()->setText(code());
    dialog.buttons()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.Code(), code());
  }

  // Every reason shows whole, in every language: the label has the height
  // its wrapped lines need.
  void theReasonIsNeverClipped() {
    QString mistyped = code();
    mistyped[5] = QLatin1Char('A');
    for (const std::int32_t language :
         {LettrixLang::kEnglish, LettrixLang::kSpanish, LettrixLang::kItalian}) {
      LettrixLang::SetLangOffset(language);
      for (const QString &typed : {QString(), code().left(20), mistyped, QStringLiteral("XX-1")}) {
        frmPlayBoardCode dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.txtCode()->setText(typed);
        dialog.buttons()->button(QDialogButtonBox::Ok)->click();
        QApplication::processEvents();
        QLabel *problem = dialog.lblProblem();
        QVERIFY(problem->isVisible());
        const QString what = LettrixLang::LanguageCode() + QLatin1Char(' ') + problem->text();
        QVERIFY2(problem->height() >= problem->heightForWidth(problem->width()), qPrintable(what));
        QVERIFY2(problem->geometry().bottom() < dialog.buttons()->geometry().top(),
                 qPrintable(what));
      }
    }
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }
};

QTEST_MAIN(tst_PlayBoardCodeDialog)
#include "tst_PlayBoardCodeDialog.moc"
