#pragma once

class QWidget;

// Captions from the string table for controls that carry a text id in their
// "Tag" property: labels, buttons, check boxes and frames (group boxes).
namespace LettrixLang {

inline constexpr const char *kTagProperty = "Tag";

void ApplyTagCaptions(QWidget *form);

} // namespace LettrixLang
