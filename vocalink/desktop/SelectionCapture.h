#pragma once

#include <QString>

// The text selected in any application: the X11 PRIMARY selection, asked of its owner while
// the program's events keep running (the owner may be this very program). Empty when
// nothing is selected, when there is no X11 session or when the owner does not answer in
// time. The clipboard is neither read nor changed.
QString CaptureSelection();

// The same with an explicit wait for the owner's answer, in milliseconds.
QString CaptureSelection(int timeoutMs);
