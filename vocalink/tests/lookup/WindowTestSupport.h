#pragma once

#include <string>

#include "lookup/frmMain.h"
#include "ui/RichTextPane.h"

// The envelope the main window's panes wrap generated RTF in, as the definition pane took
// it from itself made empty in the pane font: checks write pane content through it.
inline std::string RtfPrologue(const frmMain &window) {
  return window.txtDefinition()->Envelope().Prologue;
}
inline std::string RtfEpilogue(const frmMain &window) {
  return window.txtDefinition()->Envelope().Epilogue;
}
