#pragma once

#include <QTextEdit>

#include <string>
#include <string_view>

#include "lookup/RtfDocument.h"

// A read-only result pane that takes rich text as RTF and gives it back as RTF, as the lookup
// window and the page processing expect of their panes. Reading and writing go through the
// tool's own RTF reader and writer; what the pane shows is the QTextDocument built from them.
// RTF text is carried in Windows-1252 bytes, like every page string.
class RichTextPane final : public QTextEdit {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RichTextPane)

public:
  explicit RichTextPane(QWidget *parent = nullptr);
  ~RichTextPane() override;

  // Replaces the content with the RTF (header, font and colour tables optional).
  void SetRtf(std::string_view rtf);
  // The envelope generated RTF bodies are wrapped in: taken from this pane made empty (after
  // its font is applied), or given (the other pane's).
  void TakeEnvelope();
  void SetEnvelope(Rtf::Envelope envelope) { m_envelope = std::move(envelope); }
  const Rtf::Envelope &Envelope() const { return m_envelope; }
  // Replaces the content with an RTF body in the pane's envelope.
  void SetBody(std::string_view body) { SetRtf(m_envelope.Wrap(body)); }
  // Empties the pane for a new lookup: no emphasis left for what comes.
  void ClearBody();
  // The content as RTF, with the pane's font and size in the header.
  std::string Rtf() const;
  // The content as the RTF reader's plain data, for checks and copying.
  Rtf::Document RichContent() const;

  // Replaces the content with plain text in the pane's font, no formatting.
  void SetPlainContent(const QString &text);
  QString Text() const { return toPlainText(); }
  bool HasText() const { return !document()->isEmpty(); }

  void SetBackColor(const QColor &colour);
  // Selects all text and gives it this font name and size, which also become the font of
  // text typed or put in later.
  void ApplyFont(const QString &family, int pointSize);
  // Bold, italic and underline off over the whole text and for text put in later.
  void ClearEmphasis();
  // Underline off over the whole text; the selection collapses at its start.
  void ClearUnderline();

private:
  QTextCharFormat formatFor(const Rtf::CharFormat &format) const;

  Rtf::Envelope m_envelope;
};
