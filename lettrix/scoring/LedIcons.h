#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

// The small LED pictures that mark shared words in the word lists: "led1" to
// "led4" in each player's colour, "led" for a word several players found.
// PlayerColour is also the colour of the LED beside each player's name.
namespace LedIcons {

QHash<QString, QIcon> Make();
QColor PlayerColour(int player); // 1..4 (green, blue, orange, purple); 0 for the neutral LED

} // namespace LedIcons
