/*
 * A dialog with one combo box for the four cube layouts and 25 boxes of six faces each. ShowLayout
 * copies the board's text for the chosen layout into the boxes. Each keystroke or paste is mended
 * by CubeLettersValidator, and every text change re-checks whether OK may be pressed. Confirm
 * writes the choice to the options and then loads it into the board.
 */
#include "board/frmCubeConfiguration.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "locale/LangStrings.h"
#include "options/OptionRules.h"
#include "options/clsGameOptions.h"
#include "ui/ScreenLayout.h"

namespace {

using LettrixLang::LoadLangString;

// The typing rule of a cube box: letters become upper case (ñ becomes Ñ) and
// only the letters a tile can show are kept; digits, punctuation, blanks and
// letters of other alphabets are dropped. Pasted text goes through the same
// rule.
class CubeLettersValidator final : public QValidator {
public:
  using QValidator::QValidator;

  // Rebuilds the input from the upper-cased tile letters alone, cuts it to six letters and moves
  // the cursor back by the characters dropped before it. With "ab1c" and the cursor at 3, the
  // input becomes "ABC" and the cursor 2. The result is always Acceptable because the text has
  // already been mended.
  State validate(QString &input, int &pos) const override {
    QString kept;
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
      const QChar upper = input.at(i).toUpper();
      const std::string byte = cp1252::fromQString(QString(upper));
      // A character that does not come out as one code-page byte is dropped, as is any byte that
      // is not a tile letter.
      if (byte.size() != 1 || !clsBoard::IsTileLetter(byte[0]))
        continue;
      kept += upper;
      if (i < pos)
        ++keptBeforeCursor;
    }
    input = kept.left(clsBoard::kFaces);
    pos = std::min(keptBeforeCursor, static_cast<int>(input.size()));
    return Acceptable;
  }
};

} // namespace

frmCubeConfiguration::frmCubeConfiguration(clsGameOptions &options, clsBoard &board,
                                           QWidget *parent)
    : QDialog(parent), m_options(options), m_board(board) {
  setWindowTitle(LoadLangString(255));
  lblLayout = new QLabel(LoadLangString(250), this);
  lblLayout->setObjectName(QStringLiteral("lblLayout"));
  cboConfiguration = new QComboBox(this);
  cboConfiguration->setObjectName(QStringLiteral("cboConfiguration"));
  // The combo index is used directly as the layout number, so these four items must stay in
  // kLayout order (custom, English, Italian, Spanish).
  for (int id = 251; id <= 254; ++id)
    cboConfiguration->addItem(LoadLangString(id));
  lblLayout->setBuddy(cboConfiguration);

  auto *layout = new QGridLayout(this);
  layout->addWidget(lblLayout, 0, 0, 1, 2);
  layout->addWidget(cboConfiguration, 0, 2, 1, 3);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto *validator = new CubeLettersValidator(this);
  for (int i = 0; i < clsBoard::kTileCount; ++i) {
    auto *box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtCube%1").arg(i));
    box->setFont(fixed);
    box->setMaxLength(clsBoard::kFaces);
    box->setValidator(validator);
    box->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QStringLiteral("MMMMMMM")) + 8);
    // Row 0 holds the combo box, so box i goes to row 1 + i % 5 and column i / 5; box 7, for
    // example, sits at row 3, column 1.
    layout->addWidget(box, 1 + i % 5, i / 5);
    txtCube[static_cast<std::size_t>(i)] = box;
    // textChanged also fires when ShowLayout sets a box's text, so OK follows a change of layout
    // as well as typing.
    connect(box, &QLineEdit::textChanged, this, &frmCubeConfiguration::UpdateOkEnabling);
  }
  cmdOK = new QPushButton(LoadLangString(79), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(LoadLangString(80), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons, 6, 0, 1, 5);

  connect(cmdOK, &QPushButton::clicked, this, &frmCubeConfiguration::Confirm);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The index is set before currentIndexChanged is connected, so this start-up change does not
  // call ShowLayout; the next line calls it once.
  const int current = OptionRules::CubeLayoutLanguage.OrDefault(m_options.CubeLayoutLanguage);
  cboConfiguration->setCurrentIndex(current);
  ShowLayout(current);
  connect(cboConfiguration, &QComboBox::currentIndexChanged, this,
          &frmCubeConfiguration::ShowLayout);
  UpdateOkEnabling();
}

frmCubeConfiguration::~frmCubeConfiguration() = default;

void frmCubeConfiguration::ShowLayout(int layout) {
  // For the custom layout this is the board's stored text, so any custom edit not yet confirmed is
  // replaced.
  const QString letters = cp1252::toQString(m_board.GetLanguageLayout(layout));
  const bool editable = layout == clsBoard::kLayoutCustom;
  for (int i = 0; i < clsBoard::kTileCount; ++i) {
    QLineEdit *box = txtCube[static_cast<std::size_t>(i)];
    box->setText(letters.mid(i * clsBoard::kFaces, clsBoard::kFaces));
    box->setReadOnly(!editable);
    // Built-in layouts sit on the button face, like any read-only field.
    box->setBackgroundRole(editable ? QPalette::Base : QPalette::Button);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, editable ? QWidget::palette().color(QPalette::Base)
                                              : QWidget::palette().color(QPalette::Button));
    box->setPalette(palette);
  }
  UpdateOkEnabling();
}

// Each box holds at most six letters, so the result reaches 150 letters only when all 25 boxes are
// full.
QString frmCubeConfiguration::EnteredLayout() const {
  QString letters;
  for (const QLineEdit *box : txtCube)
    letters += box->text();
  return letters;
}

void frmCubeConfiguration::UpdateOkEnabling() {
  // The boxes' textChanged signals are connected before cmdOK exists, so an early signal returns
  // here.
  if (cmdOK == nullptr)
    return;
  // A custom layout is taken only whole: six tile letters on every cube, the
  // same rule the stored layout is read by at the next start.
  cmdOK->setEnabled(cboConfiguration->currentIndex() != clsBoard::kLayoutCustom ||
                    clsBoard::IsLayoutText(cp1252::fromQString(EnteredLayout())));
}

void frmCubeConfiguration::Confirm() {
  const int layout = cboConfiguration->currentIndex();
  const QString letters = EnteredLayout();
  // This is the same test that enables OK, so an incomplete custom layout is never stored.
  if (layout == clsBoard::kLayoutCustom && !clsBoard::IsLayoutText(cp1252::fromQString(letters)))
    return;
  m_options.CubeLayoutLanguage = layout;
  if (layout == clsBoard::kLayoutCustom) {
    m_options.CubeCustomLayout = letters;
    // The options keep the text and the board keeps the code-page bytes. SetLanguageLayout then
    // loads the selected layout, which is the same custom text when custom is chosen.
    m_board.SetCustomLayout(cp1252::fromQString(letters));
  }
  m_board.SetLanguageLayout(layout);
  accept();
}

void frmCubeConfiguration::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Runs after the base class has shown the dialog, then centres it on the owner's top-level
  // window.
  if (QWidget *owner = parentWidget())
    CenterOnMainForm(this, owner->window());
}
