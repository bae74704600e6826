/*
 * Supplies the fixed texts that the script options need, in three interface languages. scriptTexts
 * fills one ScriptOptions::Texts with the program name, the version, the help page and the
 * unknown-option message. Name and version are the same in every language; the help page and the
 * message are chosen by the language code.
 */
#include "desktop/ProgramInfo.h"

#include "ProjectVersion.h"

namespace VocalinkInfo {

// The code must match exactly: "es" and "ca" pick their branch, and anything else, including "ES",
// "es-ES" or "en", falls through to English.
ScriptOptions::Texts scriptTexts(const std::string &languageCode) {
  ScriptOptions::Texts t;
  // Not translated: the name is the same in every branch.
  t.program = "vocalink";
  // Taken from the PROJECT_VERSION_TEXT macro in ProjectVersion.h, so every language reports the
  // same version.
  t.version = PROJECT_VERSION_TEXT;
  // The three help pages list the same options in the same order, and the /F language numbers 0 to
  // 8 also keep one order. An option added to one page has to be added to the other two, or one
  // interface language will lack it.
  if (languageCode == "es") {
    // Option names such as --fetch, --dict and /W stay as they are in every language, because they
    // are what the command line accepts; only the placeholder words (PALABRA, CÓDIGO) and the
    // explanations are translated. Continuation lines are indented to the column where the
    // descriptions start.
    t.help = "Uso: vocalink [/Fn] [/Tn] [/Dn] [/M] [/Ixx] [/Wpalabra | palabra]\n"
             "       vocalink --help | --version\n"
             "Consulta diccionarios de la web.\n\n"
             "  /Fn         idioma de origen n (0 español, 1 inglés, 2 francés, 3 alemán,\n"
             "              4 catalán, 5 italiano, 6 neerlandés, 7 euskera, 8 portugués)\n"
             "  /Tn         idioma de destino n\n"
             "  /Dn         diccionario n del par\n"
             "  /M          empieza minimizado\n"
             "  /Ixx        idioma de la interfaz (es, en, ca)\n"
             "  /Wpalabra   palabra que se busca (también una palabra sin barra)\n"
             "  --fetch URL [--then URL2] [--post DATOS] [--cookie C] [--referer R]\n"
             "              pide una página con el cliente HTTP propio y la escribe\n"
             "  --list      lista los diccionarios con su código de tres cifras y termina\n"
             "  --convert ARCHIVO --dict CÓDIGO [--word PALABRA] [--rtf]\n"
             "              escribe el texto (o el RTF) que se obtiene de una página guardada\n"
             "  --lookup PALABRA --dict CÓDIGO [--rtf]\n"
             "              busca la palabra sin ventana y escribe lo que muestran los paneles;\n"
             "              sale con 0 si hay definición, 1 si no se encontró, 2 si falla la\n"
             "              conexión\n"
             "  --probe [CÓDIGO...]\n"
             "              busca la palabra de prueba de cada diccionario web y dice si\n"
             "              funciona; sale con 0 si funcionan todos\n"
             "  --forms PALABRA --lang CLAVE [--suggest]\n"
             "              escribe las formas de diccionario de la palabra (ES, EN...), una\n"
             "              por línea; con --suggest, las sugerencias ortográficas\n"
             "  --lookup-selection [N]\n"
             "              busca el texto seleccionado en cualquier programa como la tecla\n"
             "              de acceso N (1-3; sin N, la predeterminada): para un atajo del\n"
             "              escritorio en Wayland\n"
             "  --help      muestra esta ayuda y termina\n"
             "  --version   muestra la versión y termina\n";
    // %1 is left in the text as written; this function only supplies the pattern, and the option
    // text is put in elsewhere.
    t.unknown = "opción desconocida '%1' (pruebe 'vocalink --help')";
  } else if (languageCode == "ca") {
    // Catalan version of the same page. Its first line is indented to the width of "Ús: ", which
    // is why it has two spaces fewer than the other two pages.
    t.help = "Ús: vocalink [/Fn] [/Tn] [/Dn] [/M] [/Ixx] [/Wparaula | paraula]\n"
             "     vocalink --help | --version\n"
             "Consulta diccionaris del web.\n\n"
             "  /Fn         llengua d'origen n (0 castellà, 1 anglès, 2 francès, 3 alemany,\n"
             "              4 català, 5 italià, 6 neerlandès, 7 basc, 8 portuguès)\n"
             "  /Tn         llengua de destinació n\n"
             "  /Dn         diccionari n del parell\n"
             "  /M          comença minimitzat\n"
             "  /Ixx        llengua de la interfície (es, en, ca)\n"
             "  /Wparaula   paraula que es cerca (també una paraula sense barra)\n"
             "  --fetch URL [--then URL2] [--post DADES] [--cookie C] [--referer R]\n"
             "              demana una pàgina amb el client HTTP propi i l'escriu\n"
             "  --list      llista els diccionaris amb el seu codi de tres xifres i surt\n"
             "  --convert FITXER --dict CODI [--word PARAULA] [--rtf]\n"
             "              escriu el text (o l'RTF) que s'obté d'una pàgina desada\n"
             "  --lookup PARAULA --dict CODI [--rtf]\n"
             "              cerca la paraula sense finestra i escriu el que mostren els panells;\n"
             "              surt amb 0 si hi ha definició, 1 si no s'ha trobat, 2 si falla la\n"
             "              connexió\n"
             "  --probe [CODI...]\n"
             "              cerca la paraula de prova de cada diccionari web i diu si\n"
             "              funciona; surt amb 0 si funcionen tots\n"
             "  --forms PARAULA --lang CLAU [--suggest]\n"
             "              escriu les formes de diccionari de la paraula (ES, EN...), una\n"
             "              per línia; amb --suggest, els suggeriments ortogràfics\n"
             "  --lookup-selection [N]\n"
             "              cerca el text seleccionat en qualsevol programa com la tecla\n"
             "              d'accés N (1-3; sense N, la predeterminada): per a una drecera\n"
             "              de l'escriptori a Wayland\n"
             "  --help      mostra aquesta ajuda i surt\n"
             "  --version   mostra la versió i surt\n";
    // Same %1 pattern as in the other languages.
    t.unknown = "opció desconeguda '%1' (proveu 'vocalink --help')";
  } else {
    // English is also the fallback for any unknown or empty language code.
    t.help = "Usage: vocalink [/Fn] [/Tn] [/Dn] [/M] [/Ixx] [/Wword | word]\n"
             "       vocalink --help | --version\n"
             "Looks words up in web dictionaries.\n\n"
             "  /Fn         source language n (0 Spanish, 1 English, 2 French, 3 German,\n"
             "              4 Catalan, 5 Italian, 6 Dutch, 7 Basque, 8 Portuguese)\n"
             "  /Tn         destination language n\n"
             "  /Dn         dictionary n of the language pair\n"
             "  /M          start minimised\n"
             "  /Ixx        interface language (es, en, ca)\n"
             "  /Wword      word to look up (a word without a slash works too)\n"
             "  --fetch URL [--then URL2] [--post DATA] [--cookie C] [--referer R]\n"
             "              fetch a page with the built-in HTTP client and print it\n"
             "  --list      list the dictionaries with their three-digit codes and exit\n"
             "  --convert FILE --dict CODE [--word WORD] [--rtf]\n"
             "              print the text (or RTF) the conversion makes of a saved page\n"
             "  --lookup WORD --dict CODE [--rtf]\n"
             "              look the word up without a window and print what the panes show;\n"
             "              exit 0 with a definition, 1 when not found, 2 when the connection\n"
             "              fails\n"
             "  --probe [CODE...]\n"
             "              look up each web dictionary's test word and say whether it\n"
             "              works; exit 0 when all of them do\n"
             "  --forms WORD --lang KEY [--suggest]\n"
             "              print the dictionary forms of the word (ES, EN...), one per\n"
             "              line; with --suggest, the spelling suggestions\n"
             "  --lookup-selection [N]\n"
             "              look up the text selected in any program as hot key N does (1-3;\n"
             "              without N, the default one): for a desktop shortcut on Wayland\n"
             "  --help      show this help and exit\n"
             "  --version   show the version and exit\n";
    // Same %1 pattern as in the other languages.
    t.unknown = "unknown option '%1' (try 'vocalink --help')";
  }
  // Returned by value; every field is set on every path, so no branch leaves a text empty.
  return t;
}

} // namespace VocalinkInfo
