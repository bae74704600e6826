/*
 * Builds clsWebPageOptions records for tests by setting fields one by one. These are the page
 * address under the test host, a title, the patterns that find a definition, an alternative answer
 * or a not-found page, and an ordered list of ClassTag rewrite rules. Two helpers apply rule sets
 * that several records share. Each builder sets Key last and returns the record by value.
 */
#include "gtsupport_Records.h"

#include <string>

namespace testrecords {
namespace {

// Addresses are kHost followed directly by the path, with no scheme, so each path must begin with
// a slash.
std::string site(const char *path) {
  return std::string(kHost) + path;
}

// The pattern's first group takes the text after '<' up to the first space or angle bracket, and
// the match runs to the closing '>' of a tag whose class attribute is exactly name; quote picks
// single or double quotes. For name "i0" and quote "'" it matches "<span class='i0'>" with $1 =
// "span".
clsClassTag classRule(const std::string &name, const std::string &quote, const std::string &rep) {
  return {name, "<([^>< ]*)[^><]*class=" + quote + name + quote + "[^>]*>", rep};
}

// Clears RegExpFindAlt2 and WebFrame and appends its five class rules after any the record already
// holds, so values a record sets for those two fields must come after the call.
void styleRulesVox(clsWebPageOptions &r) {
  r.RegExpWordNotFound = "usuario";
  r.RegExpFind = "segundos  (\\S[\\d\\D]*)";
  r.RegExpFindAlt = "las siguientes respuestas:[\\s]*([\\S][\\d\\D]*)[\\s]*An\xEDmate";
  r.RegExpFindAlt2.clear();
  r.WebFrame.clear();
  r.Cookie = "dcom=f1; vis_YYYYMMDD=1";
  r.ClassTag.push_back(classRule("i0", "'", "<b>$1</b>"));
  r.ClassTag.push_back(classRule("i1bold", "'", "<b>$1</b>"));
  r.ClassTag.push_back(classRule("i1it", "'", "<font color=\"#3366FF\"><i>$1</i></font>"));
  r.ClassTag.push_back(classRule("i2it", "'", "<font color=\"#3366FF\"><i>$1</i></font>"));
  r.ClassTag.push_back(classRule("i3", "'", "<font color=\"#0000B0\"><i>$1</i></font>"));
  r.RegExpRepeatSearch = "Usuario:  Clave:";
}

// Rules with an empty name are plain pattern and replacement pairs. An empty replacement deletes
// the match, and the last rule turns a superscript number into a space followed by the number.
void styleRulesGarzanti(clsWebPageOptions &r) {
  r.Cookie = "PHPSESSID=0123456789abcdef0123456789abcdef; login=user%40mail.test; "
             "pwd=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef; ";
  r.WebFrame.clear();
  r.ClassTag.push_back({"", "<td class=\"left\" align=\"right\">Vedi</td>", ""});
  r.ClassTag.push_back({"",
                        "<a href=\"/sinonimi_ita\\.html\\?sinonimo=[^&]+&exact=1\" "
                        "class=\"anchor-ita\">Sinonimi e contrari</a><br>",
                        ""});
  r.ClassTag.push_back(classRule("left", "\"", "<font color=\"#3366FF\"><b>$1</b></font>"));
  r.ClassTag.push_back({"", " ><b>", " >"});
  r.ClassTag.push_back({"", "</b></a>", "</a>"});
  r.ClassTag.push_back({"", "<sup>(\\d+)</sup>", " $1"});
}

} // namespace

clsWebPageOptions ESEN4() {
  clsWebPageOptions r;
  // WebPageCookie is a full address under the test host, kept apart from the search page in
  // WebPage.
  r.WebPageCookie = site("/default.asp?dict=S");
  r.RegExpFind = "Definition\\s+([\\S][\\d\\D]*)\\(from Diccionario Cambridge Klett Compact\\)";
  r.RegExpFindAlt = "Here are some alternatives:\\s*([^ ]+)\\s*You are searching";
  r.HRef = "define.asp\\?key=";
  r.RegExpWordNotFound = "found in the Diccionario Cambridge Klett Compact";
  // StyleRulesCambridge
  r.WebPage = site("/results.asp?searchword=");
  r.Title = "Cambridge";
  r.ClassTag.push_back(classRule("def-example", "'", "<font color=\"#0000B0\">$1</font>"));
  r.ClassTag.push_back(classRule("def-grammar", "'", "<font color=\"#3366FF\"><i>$1</i></font>"));
  r.ClassTag.push_back(classRule("def-word", "'", "<b>$1</b>"));
  r.Key = "ESEN4";
  return r;
}

clsWebPageOptions ESEN2() {
  clsWebPageOptions r;
  r.WebPage = site("/es/en/translation.asp?spen=");
  r.Title = "WordReference";
  r.RegExpWordNotFound = "We found no English translation for";
  r.RegExpFind = "Word\\s*Reference\\s*\\.com[\\s]*([\\d\\D]*)\\s- Source: Diccionario Espasa";
  // StyleRulesWordReference
  r.ClassTag.push_back(
      {"", "style='color:blue'>([^<]+)(</)", "><font color=\"#0000FF\">$1</font>$2"});
  r.ClassTag.push_back({"", "title='[^']+'", ""});
  r.ClassTag.push_back(classRule("fiveb", "'", "<b>$1</b> "));
  r.ClassTag.push_back(classRule("tenb", "'", "<font color=\"#3366FF\">$1</font> "));
  r.ClassTag.push_back(classRule("POS", "'", " <font color=\"#3366FF\">$1</font> "));
  r.ClassTag.push_back(classRule("roon1", "\"", "<i>$1</i>"));
  r.ClassTag.push_back(classRule("cat1", "\"", "<font color=\"#0000FF\"><b>$1</b></font>"));
  r.RegExpFindAlt = "See Also:\\s*(\\S[^:]*)\\s{5,}";
  r.Key = "ESEN2";
  return r;
}

clsWebPageOptions ESES6() {
  clsWebPageOptions r;
  // StyleRulesEspasa
  r.Referer = "www.publisher.test/diccionarios/";
  r.WebPage = site("/diccionarios/cgi/lee_diccionario.html");
  r.RegExpFind = "(\\f [\\d\\D]+)\\(c\\) 2001, Espasa Calpe ";
  r.RegExpWordNotFound = "No existe la palabra .+ en el diccionario";
  r.LowerCase = true;
  r.ClassTag.push_back({"", "<li>", "<br>\x95"});
  r.ClassTag.push_back({"", "<br>&nbsp;<br>", ""});
  r.Post = "diccionario=1&busca=";
  r.Title = "Espasa Calpe Definiciones";
  r.Key = "ESES6";
  return r;
}

clsWebPageOptions ESES1() {
  clsWebPageOptions r;
  r.WebPage = site("/buscar_ext.phtml?pag=0&win=1&diccionario=dgle&query=");
  r.Title = "Vox Definiciones";
  styleRulesVox(r);
  r.Key = "ESES1";
  return r;
}

clsWebPageOptions DEDE1() {
  const std::string access = "/0123456789abcdef0123456789abcdef";
  clsWebPageOptions r;
  // The access segment sits between host and path, so these addresses are built by hand rather
  // than through site().
  r.WebPage = kHost + access + "/v2.0/Mrcheck.php?CID=duden&SB=";
  r.WebFrame = kHost + access + "/v2.0/main.php?SO=0&W_ID=fx";
  r.Title = "Duden Universalw\xF6rterbuch";
  r.RegExpWordNotFound = "Treffer:\\s+Sortierung";
  r.RegExpFind = "\\r\\n\\s*\\r\\n\\s*( [^\\s][\\d\\D]*)\\s*Hilfe";
  r.RegExpFindAlt = "(Treffer:[\\d\\D]*)Alle Treffer";
  r.RegExpFindAlt2 = "your Website\\r\\nSee Also:([^:]*):";
  // StyleRulesDuden
  r.ClassTag.push_back(classRule("quelle", "\"", "<SUB><i>$1</i></SUB><BR>"));
  r.ClassTag.push_back(classRule("beispiel", "\"", "<font color=\"#0000B0\">$1</font>"));
  r.ClassTag.push_back(classRule("gram", "\"", "<font color=\"#3366FF\"><i>$1</i></font>"));
  r.ClassTag.push_back(classRule("lem", "\"", "<font color=\"#666666\">$1</font><b>"));
  r.Key = "DEDE1";
  return r;
}

clsWebPageOptions ENEN2() {
  clsWebPageOptions r;
  r.WebPage = site("/cgi-bin/dictionary?");
  r.Title = "Merriam Webster Definitions";
  // Unlike the relative HRef patterns of other records, this one is a whole address under the test
  // host.
  r.HRef = site("/cgi-bin/dictionary?hdwd=\\f&listword=\\f&book=Dictionary&jump=");
  r.OptionList = "<input type=hidden name=list value=";
  r.RegExpWordNotFound = "The word you've entered isn't in the dictionary";
  r.RegExpFind = "(Main Entry[\\d\\D]*)\\s+For More Information on \"";
  r.RegExpFindAlt2 =
      "Suggestions for [^:]+:\\s\\s\\s*(\\s\\s1.[\\d\\D]*)Franklin Electronic Publishers ";
  r.Key = "ENEN2";
  return r;
}

clsWebPageOptions ITIT1() {
  clsWebPageOptions r;
  r.WebPage = site("/interna_ita.html");
  r.Title = "Garzanti Linguistica Definizione";
  r.Post = "s_parola=";
  r.HRef = "interna_ita.html\\?sinonimi=0&exact=true&parola=";
  r.RegExpWordNotFound = "Lemma   Definizione in sintesi ";
  r.RegExpWordNotFound2 = "La ricerca di \\f non ha dato";
  // The pattern needs exactly 27 spaces between the two phrases; building them with std::string
  // keeps the count exact.
  r.RegExpFind = "\\s+(  Lemma \\f[\\d\\D]*)\\s+Digita la" + std::string(27, ' ') +
                 "parola che cerchi o le sue prime lettere";
  styleRulesGarzanti(r);
  // Appended after the shared rules, this rule turns a bare query link into one that names the
  // page it belongs to.
  r.ClassTag.push_back({"", "\"\\?sinonimi=0&exact=true&parola=",
                        "\"interna_ita.html?sinonimi=0&exact=true&parola="});
  r.Key = "ITIT1";
  return r;
}

} // namespace testrecords
