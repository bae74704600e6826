// Page conversion and processing on a large page in the shape of the
// dictionaries' result pages, with "w3m -dump" over the same page as the
// yardstick, and the conversion of a page of the same size in Chinese. Run:
//   bench_vocalink_processing --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "catalogue/clsWebPageOptions.h"
#include "processing/PageConversion.h"
#include "processing/PageProcessing.h"

namespace {

std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The body of a page, without the <body> and </body> tags.
std::string bodyOf(const std::string &page) {
  std::size_t start = page.find("<body");
  if (start == std::string::npos)
    start = page.find("<BODY");
  start = start == std::string::npos ? 0 : page.find('>', start) + 1;
  std::size_t end = page.rfind("</body>");
  if (end == std::string::npos)
    end = page.rfind("</BODY>");
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Some 1 MB of the fixture pages' bodies in turn, ending with a Cambridge
// definition so that the dictionary's patterns find their match at the end.
const std::string &largePage() {
  static const std::string page = [] {
    const std::filesystem::path dir = std::filesystem::path(BENCH_DATA_DIR) / "vocalink";
    std::string bodies;
    for (const char *name : {"esen2_found.html", "eses6_found.html", "eses1_found.html",
                             "dede1_found.html", "itit1_found.html", "esen4_found.html"})
      bodies += bodyOf(readFile(dir / name));
    std::string html = "<html><head><title>Cambridge</title></head><body bgcolor=\"#FFFFFF\">\r\n";
    while (html.size() < 1'000'000)
      html += bodies;
    html += bodyOf(readFile(dir / "esen4_found.html"));
    html += "</body></html>\r\n";
    return html;
  }();
  return page;
}

// Some 1 MB of a page declared UTF-8 whose text is Chinese without a single
// space: paragraphs of ideographs with the ideographic comma and full stop,
// so that every character becomes a Unicode escape and no space ends one.
const std::string &cjkPage() {
  static const std::string page = [] {
    auto utf8 = [](char32_t cp) {
      return std::string{static_cast<char>(0xE0 | (cp >> 12)),
                         static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (cp & 0x3F))};
    };
    std::string html = "<html><head><meta charset=\"utf-8\"><title>\xE8\xAF\x8D</title></head>"
                       "<body><div><b>";
    char32_t next = 0x4E00;
    while (html.size() < 1'000'000) {
      html += "<p>";
      for (int sentence = 0; sentence < 8; ++sentence) {
        for (int k = 0; k < 24; ++k) {
          html += utf8(next);
          next = next == 0x9FA5 ? 0x4E00 : next + 1;
          if (k % 8 == 7)
            html += utf8(0x3001); // ideographic comma
        }
        html += utf8(0x3002); // ideographic full stop
      }
      html += "</p>";
    }
    html += "</b></div></body></html>";
    return html;
  }();
  return page;
}

clsClassTag classRule(const std::string &name, const std::string &rep) {
  return {name, "<([^>< ]*)[^><]*class='" + name + "'[^>]*>", rep};
}

// The Cambridge Spanish-English record as the catalogue describes it.
clsWebPageOptions cambridge() {
  clsWebPageOptions r;
  r.WebPageCookie = "dictionary.test/default.asp?dict=S";
  r.RegExpFind = "Definition\\s+([\\S][\\d\\D]*)\\(from Diccionario Cambridge Klett Compact\\)";
  r.RegExpFindAlt = "Here are some alternatives:\\s*([^ ]+)\\s*You are searching";
  r.HRef = "define.asp\\?key=";
  r.RegExpWordNotFound = "found in the Diccionario Cambridge Klett Compact";
  r.WebPage = "dictionary.test/results.asp?searchword=";
  r.Title = "Cambridge";
  r.ClassTag = {classRule("def-example", "<font color=\"#0000B0\">$1</font>"),
                classRule("def-grammar", "<font color=\"#3366FF\"><i>$1</i></font>"),
                classRule("def-word", "<b>$1</b>")};
  r.Key = "ESEN4";
  return r;
}

void BM_ConvertPage(benchmark::State &state) {
  const std::string &page = largePage();
  const clsWebPageOptions record = cambridge();
  for (auto _ : state) {
    ConvertedPage converted = ConvertPage(page, record);
    benchmark::DoNotOptimize(converted);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ConvertPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same conversion on the CJK page; it is to take no more than twice as
// long as the fixture page of the same size.
void BM_ConvertCjkPage(benchmark::State &state) {
  const std::string &page = cjkPage();
  const clsWebPageOptions record = cambridge();
  for (auto _ : state) {
    ConvertedPage converted = ConvertPage(page, record);
    benchmark::DoNotOptimize(converted);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ConvertCjkPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessPage(benchmark::State &state) {
  const std::string &page = largePage();
  const clsWebPageOptions record = cambridge();
  PageOutcome outcome;
  for (auto _ : state) {
    clsPageState pageState;
    outcome = DocumentReceived(pageState, record, "casa", page);
    benchmark::DoNotOptimize(outcome);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  // The definition is cut out of the page, not the whole page shown.
  state.counters["definition_bytes"] = static_cast<double>(outcome.Definition.Text.size());
}
BENCHMARK(BM_ProcessPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessCjkPage(benchmark::State &state) {
  const std::string &page = cjkPage();
  const clsWebPageOptions record = cambridge();
  for (auto _ : state) {
    clsPageState pageState;
    PageOutcome outcome = DocumentReceived(pageState, record, "casa", page);
    benchmark::DoNotOptimize(outcome);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ProcessCjkPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: Debian's w3m rendering the same page as text.
void BM_W3mDump(benchmark::State &state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "bench_vocalink_processing_page.html";
  {
    std::ofstream out(file, std::ios::binary);
    out << largePage();
  }
  const std::string command =
      "w3m -dump -T text/html -I ISO-8859-1 -O ISO-8859-1 '" + file.string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("w3m failed (is it installed?)");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * largePage().size()));
  std::filesystem::remove(file);
}
BENCHMARK(BM_W3mDump)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
