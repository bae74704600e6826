/*
 * Builds the texts that the script options parser shows: the program name, the version, the help
 * page and four error templates. Spanish is used for the code "es", Italian for "it", and English
 * for any other code. Every call fills a fresh Texts value by value, so callers can change what
 * they get.
 */
#include "game/ProgramInfo.h"

#include "ProjectVersion.h"

namespace LettrixInfo {

ScriptOptions::Texts scriptTexts(const std::string &languageCode) {
  ScriptOptions::Texts t;
  t.program = "lettrix";
  // The version text comes from the build's version header and is the same in every language.
  t.version = PROJECT_VERSION_TEXT;
  // The match is exact: "es-ES", "ES" or an empty code all fall through to English.
  if (languageCode == "es") {
    // The help lists every option. --solve and --opponent print results; --code, --host and --join
    // open the game window.
    t.help = "Uso: lettrix [opción]\n"
             "Juego de palabras: encuentra palabras en un tablero de 5 × 5 letras,\n"
             "solo o con hasta tres jugadores más en red.\n\n"
             "Opciones:\n"
             "  --solve TABLERO [--dict NOMBRE|RUTA] [--paths]\n"
             "              lista las palabras de un tablero de 25 letras (Q = QU);\n"
             "              --paths añade las casillas de cada palabra (0 a 24)\n"
             "  --code CÓDIGO\n"
             "              abre el juego con una partida sobre el tablero del código\n"
             "  --opponent TABLERO --level beginner|intermediate|expert\n"
             "             [--minutes N] [--seed K] [--dict NOMBRE|RUTA]\n"
             "              las palabras que el ordenador encontraría, con su segundo\n"
             "  --host [--port N] [--nick NOMBRE]\n"
             "              abre el juego y crea una partida en red como anfitrión\n"
             "  --join DIRECCIÓN [--port N] [--nick NOMBRE]\n"
             "              abre el juego y se une al anfitrión de DIRECCIÓN\n"
             "  --help      muestra esta ayuda y termina\n"
             "  --version   muestra la versión y termina\n";
    // %1 is the option as typed. Each language keeps its own wording around the placeholder.
    t.unknown = "opción desconocida '%1' (pruebe 'lettrix --help')";
    t.missingValue = "la opción '%1' necesita un valor";
    t.unexpected = "argumento inesperado '%1'";
    // %2 is the rejected value and %1 the option, so each sentence can put them in its own order.
    t.invalidValue = "valor no válido '%2' para la opción '%1'";
  } else if (languageCode == "it") {
    t.help = "Uso: lettrix [opzione]\n"
             "Gioco di parole: trova parole su una griglia di 5 × 5 lettere,\n"
             "da solo o con fino a tre altri giocatori in rete.\n\n"
             "Opzioni:\n"
             "  --solve GRIGLIA [--dict NOME|PERCORSO] [--paths]\n"
             "              elenca le parole di una griglia di 25 lettere (Q = QU);\n"
             "              --paths aggiunge le caselle di ogni parola (da 0 a 24)\n"
             "  --code CODICE\n"
             "              apre il gioco con una partita sulla griglia del codice\n"
             "  --opponent GRIGLIA --level beginner|intermediate|expert\n"
             "             [--minutes N] [--seed K] [--dict NOME|PERCORSO]\n"
             "              le parole che il computer troverebbe, con il loro secondo\n"
             "  --host [--port N] [--nick NOME]\n"
             "              apre il gioco e ospita una partita in rete\n"
             "  --join INDIRIZZO [--port N] [--nick NOME]\n"
             "              apre il gioco e si unisce all'host di INDIRIZZO\n"
             "  --help      mostra questo aiuto ed esce\n"
             "  --version   mostra la versione ed esce\n";
    // The Italian templates use the same placeholders as the Spanish and English ones, so the
    // parser fills them the same way.
    t.unknown = "opzione sconosciuta '%1' (provare 'lettrix --help')";
    t.missingValue = "l'opzione '%1' richiede un valore";
    t.unexpected = "argomento inatteso '%1'";
    t.invalidValue = "valore non valido '%2' per l'opzione '%1'";
  } else {
    // English is both the "en" texts and the fallback for any unknown code.
    t.help = "Usage: lettrix [option]\n"
             "Word game: find words on a 5 × 5 board of letters, alone or with up\n"
             "to three other players over the network.\n\n"
             "Options:\n"
             "  --solve BOARD [--dict NAME|PATH] [--paths]\n"
             "              list the words of a 25-letter board (Q = QU);\n"
             "              --paths adds each word's tiles (0 to 24)\n"
             "  --code CODE\n"
             "              open the game with a game on the board of a board code\n"
             "  --opponent BOARD --level beginner|intermediate|expert\n"
             "             [--minutes N] [--seed K] [--dict NAME|PATH]\n"
             "              the words the computer would find, with their second\n"
             "  --host [--port N] [--nick NAME]\n"
             "              open the game and host a network game\n"
             "  --join ADDRESS [--port N] [--nick NAME]\n"
             "              open the game and join the host at ADDRESS\n"
             "  --help      show this help and exit\n"
             "  --version   show the version and exit\n";
    // The suggested command repeats the program name with --help, in every language.
    t.unknown = "unknown option '%1' (try 'lettrix --help')";
    t.missingValue = "option '%1' needs a value";
    t.unexpected = "unexpected argument '%1'";
    t.invalidValue = "invalid value '%2' for option '%1'";
  }
  // Only the help and the four templates differ between languages; program and version are set
  // once above.
  return t;
}

} // namespace LettrixInfo
