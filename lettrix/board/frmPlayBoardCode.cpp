/*
 * A dialog that asks for a board code with a prompt, a text box, a warning label (hidden at first)
 * and OK and Cancel. OK runs accept, which parses the text. A code that reads closes the dialog;
 * any other code shows the error text and keeps the dialog open.
 */
#include "board/frmPlayBoardCode.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "board/BoardCode.h"
#include "common/Cp1252Qt.h"
#include "locale/LangStrings.h"

using LettrixLang::LoadLangString;

frmPlayBoardCode::frmPlayBoardCode(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("PlayBoardCodeDialog"));
  setWindowTitle(LoadLangString(228));
  m_lblPrompt = new QLabel(LoadLangString(223), this);
  m_lblPrompt->setTextFormat(Qt::PlainText);
  m_txtCode = new QLineEdit(this);
  m_txtCode->setObjectName(QStringLiteral("txtCode"));
  m_lblPrompt->setBuddy(m_txtCode);
  m_lblProblem = new QLabel(this);
  m_lblProblem->setObjectName(QStringLiteral("lblProblem"));
  m_lblProblem->setTextFormat(Qt::PlainText);
  m_lblProblem->setWordWrap(true);
  m_lblProblem->hide();
  QPalette warning = m_lblProblem->palette();
  warning.setColor(QPalette::WindowText, QColor(170, 30, 30));
  m_lblProblem->setPalette(warning);
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_lblPrompt);
  layout->addWidget(m_txtCode);
  layout->addWidget(m_lblProblem);
  layout->addWidget(m_buttons);

  connect(m_buttons, &QDialogButtonBox::accepted, this, &frmPlayBoardCode::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // textEdited fires only on user edits, so SetCode hides the label itself.
  connect(m_txtCode, &QLineEdit::textEdited, m_lblProblem, &QLabel::hide);

  // A whole code in the widest letters with room to spare, and the title
  // with the window's buttons beside it.
  const QFontMetrics metrics = m_txtCode->fontMetrics();
  const int line = metrics.height();
  const int code =
      metrics.horizontalAdvance(QStringLiteral("EN-WWWWW-WWWWW-WWWWW-WWWWW-WWWWW-W")) + line * 2;
  m_txtCode->setMinimumWidth(code);
  // Eight line heights leave room for the window's own buttons beside the title.
  const int title = fontMetrics().horizontalAdvance(windowTitle()) + line * 8;
  setMinimumWidth(std::max({code + line * 2, title, m_lblPrompt->sizeHint().width() + line * 2}));
}

frmPlayBoardCode::~frmPlayBoardCode() = default;

void frmPlayBoardCode::SetCode(const QString &code) {
  m_txtCode->setText(code);
  m_lblProblem->hide();
}

QString frmPlayBoardCode::Code() const {
  return m_txtCode->text();
}

void frmPlayBoardCode::accept() {
  // Parse works on code-page bytes, so the text is converted before it is read.
  const BoardCode::Parsed parsed = BoardCode::Parse(cp1252::fromQString(m_txtCode->text()));
  if (!parsed.board) {
    m_lblProblem->setText(LoadLangString(BoardCode::ErrorTextId(parsed.error)));
    m_lblProblem->show();
    // The reason wraps over as many lines as its language needs: the dialog
    // grows to show them all (a window laid out before keeps its height).
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    if (height() < needed)
      resize(width(), needed);
    m_txtCode->setFocus();
    return;
  }
  // Only a code that reads reaches this line; Code() then still returns the text as typed.
  QDialog::accept();
}
