/*
 * Shows RTF in a read-only QTextEdit by turning the RTF reader's paragraphs and runs into
 * QTextDocument blocks and character formats, and turns the shown text back into an Rtf::Document
 * by walking blocks and fragments. formatFor is the one mapping from Rtf::CharFormat to
 * QTextCharFormat, falling back to the document's default font when a run gives no font name or
 * size. RichContent undoes that mapping, so text written by SetRtf reads back with the same
 * formats. TakeEnvelope stores the RTF wrapper of the emptied pane in m_envelope, and SetBody and
 * ClearBody wrap bodies in it, so one of TakeEnvelope or SetEnvelope must come first. The font and
 * emphasis methods merge a format over the whole document and into the current character format,
 * so later text matches.
 */
#include "ui/RichTextPane.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

RichTextPane::RichTextPane(QWidget *parent) : QTextEdit(parent) {
  setReadOnly(true);
  setAcceptRichText(false);
  // Content is only ever replaced as a whole, so no undo history is kept.
  setUndoRedoEnabled(false);
  // Keyboard navigation and selection stay possible in a read-only pane.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

RichTextPane::~RichTextPane() = default;

// HalfPoints counts half points, so 24 gives 12 pt; zero or less falls back to the default font's
// size, and to none when that font is sized in pixels (pointSizeF() is then not positive).
QTextCharFormat RichTextPane::formatFor(const Rtf::CharFormat &f) const {
  QTextCharFormat fmt;
  const QFont base = document()->defaultFont();
  fmt.setFontFamilies({f.FontName.empty() ? base.family() : QString::fromUtf8(f.FontName)});
  if (f.HalfPoints > 0)
    fmt.setFontPointSize(f.HalfPoints / 2.0);
  else if (base.pointSizeF() > 0)
    fmt.setFontPointSize(base.pointSizeF());
  fmt.setFontWeight(f.Bold ? QFont::Bold : QFont::Normal);
  fmt.setFontItalic(f.Italic);
  fmt.setFontUnderline(f.Underline);
  switch (f.Vertical) {
  case Rtf::VerticalAlignment::Normal:
    fmt.setVerticalAlignment(QTextCharFormat::AlignNormal);
    break;
  case Rtf::VerticalAlignment::Superscript:
    fmt.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    break;
  case Rtf::VerticalAlignment::Subscript:
    fmt.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    break;
  }
  // Colour holds 0xRRGGBB; OR-ing in 0xFF000000 makes it opaque, e.g. 0x00FF00 becomes 0xFF00FF00.
  if (f.Colour)
    fmt.setForeground(QColor::fromRgb(static_cast<QRgb>(0xFF000000u | *f.Colour)));
  return fmt;
}

void RichTextPane::SetRtf(std::string_view rtf) {
  const Rtf::Document content = Rtf::Read(rtf);
  QTextDocument *doc = document();
  doc->clear();
  QTextCursor cursor(doc);
  // Clearing and rebuilding happen inside one edit block, so the document changes once.
  cursor.beginEditBlock();
  bool first = true;
  for (const Rtf::Paragraph &p : content.Paragraphs) {
    // The cleared document already holds one empty block for the first paragraph, so N paragraphs
    // give exactly N blocks.
    if (!first)
      cursor.insertBlock();
    first = false;
    for (const Rtf::Run &r : p.Runs)
      cursor.insertText(QString::fromUtf8(r.Text), formatFor(r.Format));
  }
  cursor.endEditBlock();
  // Text put in later continues in the format the RTF ended with, as in an empty pane that
  // was given an envelope: its font and size.
  if (!content.Paragraphs.empty() && !content.Paragraphs.back().Runs.empty()) {
    setCurrentCharFormat(formatFor(content.Paragraphs.back().Runs.back().Format));
  } else {
    // With no runs at all, later text takes the format of a default-constructed CharFormat.
    Rtf::CharFormat none;
    setCurrentCharFormat(formatFor(none));
  }
}

// Every block becomes a paragraph, empty ones included; neighbouring fragments whose mapped
// formats are equal merge into one run.
Rtf::Document RichTextPane::RichContent() const {
  Rtf::Document out;
  const QString defaultFamily = document()->defaultFont().family();
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    Rtf::Paragraph paragraph;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid())
        continue;
      const QTextCharFormat fmt = fragment.charFormat();
      Rtf::CharFormat f;
      // Anything from DemiBold up reads as bold; formatFor writes QFont::Bold, so bold text
      // round-trips.
      f.Bold = fmt.fontWeight() >= QFont::DemiBold;
      f.Italic = fmt.fontItalic();
      f.Underline = fmt.fontUnderline();
      switch (fmt.verticalAlignment()) {
      case QTextCharFormat::AlignSuperScript:
        f.Vertical = Rtf::VerticalAlignment::Superscript;
        break;
      case QTextCharFormat::AlignSubScript: f.Vertical = Rtf::VerticalAlignment::Subscript; break;
      default: f.Vertical = Rtf::VerticalAlignment::Normal; break;
      }
      // Colour is taken only when a brush was set; the alpha byte is masked off, the inverse of
      // formatFor.
      if (fmt.hasProperty(QTextFormat::ForegroundBrush) && fmt.foreground().style() != Qt::NoBrush)
        f.Colour = fmt.foreground().color().rgb() & 0xFFFFFFu;
      const QStringList families = fmt.fontFamilies().toStringList();
      // A family equal to the default is left out, so FontName stays empty and formatFor falls
      // back to the default again.
      if (!families.isEmpty() && families.front() != defaultFamily)
        f.FontName = families.front().toStdString();
      if (fmt.hasProperty(QTextFormat::FontPointSize))
        f.HalfPoints = static_cast<int>(std::lround(fmt.fontPointSize() * 2));
      const QString text = fragment.text();
      Rtf::Run run{text.toStdString(), f};
      if (!paragraph.Runs.empty() && paragraph.Runs.back().Format == run.Format)
        paragraph.Runs.back().Text += run.Text;
      else
        paragraph.Runs.push_back(std::move(run));
    }
    out.Paragraphs.push_back(std::move(paragraph));
  }
  return out;
}

std::string RichTextPane::Rtf() const {
  const QFont base = document()->defaultFont();
  // A pixel-sized default font gives 0 half points in the header.
  const int halfPoints =
      base.pointSizeF() > 0 ? static_cast<int>(std::lround(base.pointSizeF() * 2)) : 0;
  return Rtf::Write(RichContent(), base.family().toStdString(), halfPoints);
}

void RichTextPane::SetPlainContent(const QString &text) {
  document()->clear();
  QTextCursor cursor(document());
  Rtf::CharFormat none;
  cursor.insertText(text, formatFor(none));
}

void RichTextPane::SetBackColor(const QColor &colour) {
  QPalette p = palette();
  // Base colours the text area and Window the area around it, so both are set.
  p.setColor(QPalette::Base, colour);
  p.setColor(QPalette::Window, colour);
  setPalette(p);
}

void RichTextPane::ApplyFont(const QString &family, int pointSize) {
  QFont font = document()->defaultFont();
  font.setFamily(family);
  if (pointSize > 0)
    font.setPointSize(pointSize);
  document()->setDefaultFont(font);
  QTextCharFormat fmt;
  fmt.setFontFamilies({family});
  if (pointSize > 0)
    fmt.setFontPointSize(pointSize);
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  // Only family and size are merged, so bold, italic and colour stay; the current format change
  // covers text put in later.
  all.mergeCharFormat(fmt);
  mergeCurrentCharFormat(fmt);
}

void RichTextPane::ClearEmphasis() {
  QTextCharFormat fmt;
  fmt.setFontWeight(QFont::Normal);
  fmt.setFontItalic(false);
  fmt.setFontUnderline(false);
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  all.mergeCharFormat(fmt);
  mergeCurrentCharFormat(fmt);
}

void RichTextPane::ClearUnderline() {
  QTextCharFormat fmt;
  fmt.setFontUnderline(false);
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  all.mergeCharFormat(fmt);
  QTextCursor caret = textCursor();
  // Collapsing to selectionStart drops any selection while keeping the caret where the selection
  // began.
  caret.setPosition(caret.selectionStart());
  setTextCursor(caret);
}

void RichTextPane::TakeEnvelope() {
  QTextCharFormat notBold;
  notBold.setFontWeight(QFont::Normal);
  // Bold is cleared from the current format before the pane is written out, so the envelope's
  // header does not carry it.
  mergeCurrentCharFormat(notBold);
  // The pane holds one character in the default format and is then emptied, so Rtf() writes an
  // empty body with the pane's font and size in the header.
  SetPlainContent(QStringLiteral("a"));
  SetPlainContent(QString());
  m_envelope = Rtf::SplitEnvelope(Rtf());
}

void RichTextPane::ClearBody() {
  // SetRtf leaves the current format as the last run's format, which may be bold or underlined, so
  // emphasis is cleared afterwards.
  SetBody(Rtf::kClearedPaneBody);
  ClearEmphasis();
}
