#pragma once

#include <QString>

// Interface texts of the network windows by their string-table id, in the
// chosen interface language. While no language is chosen (tests, first
// start) the English text is used.
namespace NetStrings {

// The text of the id with every "|1" replaced by the name.
QString NetText(int id, const QString &name = {});

} // namespace NetStrings
