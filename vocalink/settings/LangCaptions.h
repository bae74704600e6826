#pragma once

class QObject;
class QWidget;

// Windows take their texts from text ids stored on their controls, so one
// call relabels a whole window in the current interface language:
//  - a widget's dynamic property "Tag" (text or number) holds a text id, the
//    part before any comma counting; on a form it gives the window title;
//  - a menu item (QAction, including a submenu's menuAction()) without a Tag
//    holds its id in the dynamic property "HelpContextID" (0: none).
// Labels, buttons, group boxes, check and radio boxes get the text as their
// caption; every other control, and a picture (a label showing a pixmap, a
// button with an icon and no text), gets it as its tooltip. Controls without
// an id keep their design caption.
namespace LangCaptions {
inline constexpr const char *kTagProperty = "Tag";
inline constexpr const char *kHelpContextProperty = "HelpContextID";
} // namespace LangCaptions

// Relabels form (a window, or a menu standing on its own such as the tray
// menu) and everything below it.
void ApplyTagCaptions(QObject *form);

// Places a dialog over the middle of the main window, moved back inside the
// screen's right and bottom edges (negative positions are kept). Without a
// main window the dialog is centred on the primary screen. The dialog's size
// should be settled (adjustSize or resize) before the call.
void CenterOnMainForm(QWidget *form, const QWidget *main);
