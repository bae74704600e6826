#pragma once

#include <QString>
#include <QStringList>

#include "catalogue/Catalogue.h"

// The catalogue as the program loads it: the shipped data plus the user's
// catalogue file in the config folder, and the "--list" command that prints
// it the way the dictionary picker lists it.

// $XDG_CONFIG_HOME/Vocalink/catalogue.ini (default ~/.config).
QString UserCataloguePath();

// LoadCatalogue with the user's file.
CatalogueLoad LoadProgramCatalogue();

// "vocalink --list": one line per dictionary code, "010: Español-English
// Vox", in code order, on standard output in UTF-8; a dictionary whose
// publisher no longer offers the lookup has text 586 ("[unavailable]") after
// its line, one without a lookup address text 568 ("[no lookup address]"). The
// web dictionaries are listed first, then those in the dictd format, marked
// with text 570 ("[offline]"), 575 ("[offline, not installed]") when the
// files are not on this machine, or 571 ("[DICT server]"). A
// damaged user catalogue is reported on standard error and the shipped
// catalogue listed. Returns the exit code.
int ListDictionariesCommand(const QStringList &arguments, const QString &language);
