/*
 * A modal dialog where a three-digit code picks a dictionary: the line edit holds the code, and
 * the list shows one line per catalogue dictionary code, the two kept in step. Every key in the
 * code box goes through eventFilter, which turns it into a QuickSwitchCode edit; setCode writes
 * the result, and codeChanged snaps the text to an existing code and moves the list's current row
 * to match. The list is filled by a single-shot timer started on the first show. Choosing a row
 * writes its code back into the box. accepted and cancelled hide the dialog and end it, setting
 * SelectedDictionary when it is used as a picker.
 */
#include "lookup/frmQuickSwitch.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "catalogue/Catalogue.h"
#include "common/Cp1252Qt.h"
#include "lookup/QuickSwitchCode.h"
#include "settings/LangCaptions.h"

frmQuickSwitch::frmQuickSwitch(const CatalogueData &catalogue, QWidget *mainWindow)
    : QDialog(mainWindow), m_catalogue(catalogue), m_mainWindow(mainWindow) {
  setModal(true);
  m_label1 = new QLabel(this);
  m_txtcode = new QLineEdit(this);
  m_txtcode->setMaxLength(3);
  // The box is sized for four zeros plus 16 pixels of margin, so three digits fit without
  // scrolling.
  m_txtcode->setFixedWidth(m_txtcode->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
  m_txtcode->setAlignment(Qt::AlignCenter);
  QFont codeFont = m_txtcode->font();
  codeFont.setFamily(QStringLiteral("DejaVu Sans Mono"));
  codeFont.setStyleHint(QFont::Monospace);
  m_txtcode->setFont(codeFont);
  // With the filter installed, keys reach eventFilter before QLineEdit's own editing, so the box
  // only ever holds what QuickSwitchCode produces.
  m_txtcode->installEventFilter(this);
  m_lstDictionaries = new QListWidget(this);
  m_lstDictionaries->setMinimumSize(420, 260);
  m_cmdOK = new QPushButton(this);
  m_cmdCancel = new QPushButton(this);
  m_cmdOK->setDefault(true);
  // OK is the default button, so Enter pressed outside the code box also accepts.
  m_cmdOK->setAutoDefault(true);
  m_cmdCancel->setAutoDefault(false);

  auto *top = new QHBoxLayout;
  top->addWidget(m_label1);
  top->addWidget(m_txtcode);
  top->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cmdOK);
  buttons->addWidget(m_cmdCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_lstDictionaries, 1);
  layout->addLayout(buttons);

  m_timer1 = new QTimer(this);
  m_timer1->setSingleShot(true);
  m_timer1->setInterval(100);
  connect(m_timer1, &QTimer::timeout, this, [this] { fillList(); });
  connect(m_cmdOK, &QPushButton::clicked, this, [this] { accepted(); });
  connect(m_cmdCancel, &QPushButton::clicked, this, [this] { cancelled(); });
  // A row of -1 comes from clearing the list. The first three characters of a line are its code: a
  // line starting "123" puts "123" in the box, keeping the caret. The comparison avoids a needless
  // rewrite and snap.
  connect(m_lstDictionaries, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0)
      return;
    const QString code = m_lstDictionaries->item(row)->text().left(3);
    if (!code.isEmpty() && code != m_txtcode->text())
      setCode(code, m_txtcode->cursorPosition());
  });
  connect(m_lstDictionaries, &QListWidget::itemDoubleClicked, this, [this] { accepted(); });

  setProperty(LangCaptions::kTagProperty, 504);
  m_label1->setProperty(LangCaptions::kTagProperty, 512);
  m_cmdOK->setProperty(LangCaptions::kTagProperty, 513);
  m_cmdCancel->setProperty(LangCaptions::kTagProperty, 514);
  // ApplyTagCaptions reads the tag properties, so it must run after all of them are set.
  ApplyTagCaptions(this);
  // The menu item's ellipsis does not belong in a window title.
  QString title = windowTitle();
  if (title.endsWith(QStringLiteral("...")))
    title.chop(3);
  setWindowTitle(title);
}

frmQuickSwitch::~frmQuickSwitch() = default;

int frmQuickSwitch::Code() const {
  return QuickSwitchCode::CodeValue(m_txtcode->text().toStdString());
}

void frmQuickSwitch::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Setup runs on the first show only; later shows keep the code and the list as they were left.
  if (m_loaded)
    return;
  m_loaded = true;
  adjustSize();
  // Centred on the main window and kept on the screen at the right and bottom.
  if (m_mainWindow)
    CenterOnMainForm(this, m_mainWindow);
  // CodeDict is cut to three characters and padded on the right with zeros: "12" becomes "120",
  // and an empty value becomes "000".
  m_txtcode->setText(CodeDict.left(3).leftJustified(3, QLatin1Char('0')));
  m_txtcode->setFocus();
  // With everything selected, eventFilter starts the edit at the selection start, so the first key
  // typed overwrites from the first digit.
  m_txtcode->selectAll();
  m_timer1->start();
}

void frmQuickSwitch::fillList() {
  // Stopping matters when accepted calls fillList directly while the timer is still pending;
  // otherwise the list would be filled a second time.
  m_timer1->stop();
  m_lstDictionaries->clear();
  for (const std::int32_t code : m_catalogue.DictionaryCodes) {
    // The end marker stops the list; codes stored after it are not shown.
    if (code == kDictionaryCodeEnd)
      break;
    m_lstDictionaries->addItem(cp1252::toQString(
        DictionaryCodeLine(m_catalogue.Languages, m_catalogue.Dictionaries, code)));
  }
  // Once the list exists, the current row can follow the box.
  codeChanged();
}

void frmQuickSwitch::setCode(const QString &text, int caret) {
  m_txtcode->setText(text);
  m_txtcode->setCursorPosition(caret);
  codeChanged();
}

void frmQuickSwitch::codeChanged() {
  const QuickSwitchCode::Snapped snapped =
      QuickSwitchCode::Snap(m_catalogue.DictionaryCodes, m_txtcode->text().toStdString());
  const QString text = QString::fromStdString(snapped.Text);
  // setText puts the caret at the end, so it is restored; the text is only rewritten when snapping
  // changed it.
  if (text != m_txtcode->text()) {
    const int caret = m_txtcode->cursorPosition();
    m_txtcode->setText(text);
    m_txtcode->setCursorPosition(caret);
  }
  const int row = static_cast<int>(snapped.Index);
  const QListWidgetItem *current = m_lstDictionaries->currentItem();
  // A row beyond the count happens before the list is filled. The row stays as it is while the
  // current line already starts with the code. Blocking signals keeps currentRowChanged from
  // writing the code back into the box.
  if (row < m_lstDictionaries->count() && (!current || !current->text().startsWith(text))) {
    const QSignalBlocker block(m_lstDictionaries);
    m_lstDictionaries->setCurrentRow(row);
    m_lstDictionaries->scrollToItem(m_lstDictionaries->item(row));
  }
}

bool frmQuickSwitch::eventFilter(QObject *watched, QEvent *event) {
  if (watched != m_txtcode || event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto *e = static_cast<QKeyEvent *>(event);
  const int key = e->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    accepted();
    return true;
  }
  if (key == Qt::Key_Escape) {
    cancelled();
    return true;
  }
  // Up and Down move the list's row; the row's code then reaches the box through
  // currentRowChanged. At either end of the list nothing moves, and the key is still consumed.
  if (key == Qt::Key_Down || key == Qt::Key_Up) {
    const int row = m_lstDictionaries->currentRow() + (key == Qt::Key_Down ? 1 : -1);
    if (row >= 0 && row < m_lstDictionaries->count())
      m_lstDictionaries->setCurrentRow(row);
    return true;
  }
  // Returning false lets Tab move focus as usual.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
    return false;
  QuickSwitchCode::Edit edit{m_txtcode->text().toStdString(), m_txtcode->cursorPosition()};
  if (m_txtcode->hasSelectedText())
    edit.Caret = m_txtcode->selectionStart();
  if (key == Qt::Key_Backspace) {
    edit = QuickSwitchCode::Backspace(edit);
  } else {
    const QString text = e->text();
    // Only a single ASCII character goes to Type; every other key is consumed without changing the
    // box.
    if (text.size() != 1 || text[0].unicode() > 0x7F)
      return true; // every other character is swallowed
    edit = QuickSwitchCode::Type(edit, static_cast<char>(text[0].unicode()));
  }
  setCode(QString::fromStdString(edit.Text), edit.Caret);
  return true;
}

void frmQuickSwitch::accepted() {
  // Accepting before the timer fires, for example Enter within 100 ms of opening, fills the list
  // first so that a current line exists.
  if (m_lstDictionaries->count() == 0)
    fillList();
  hide();
  // The picker flag is cleared once used, so the next opening is a plain switch unless it is set
  // again.
  if (IsSelectionWindow) {
    const QListWidgetItem *item = m_lstDictionaries->currentItem();
    SelectedDictionary = item ? item->text() : QString();
    IsSelectionWindow = false;
  }
  accept();
}

void frmQuickSwitch::cancelled() {
  // An empty SelectedDictionary tells the caller the picker was cancelled.
  SelectedDictionary.clear();
  hide();
  reject();
}
