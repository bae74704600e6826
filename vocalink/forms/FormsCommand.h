#pragma once

#include <QString>
#include <QStringList>

// "vocalink --forms WORD --lang KEY [--suggest]": the dictionary forms the
// lookup would try for a word, one per line in order, the word itself first;
// with --suggest Hunspell's spelling suggestions instead. KEY is a language
// key of the catalogue ("ES", "EN"). Hunspell dictionaries are looked for in
// the folders of vocalink.ini's DictdPath, then in /usr/share/hunspell.
namespace FormsCommand {

// 0 when printed, 3 for a wrong command line or a language the catalogue
// does not have.
int run(const QStringList &arguments, const QString &language);

} // namespace FormsCommand
