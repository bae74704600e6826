// Decoding of a dictionary page as the HTTP client receives it: a ~1 MB
// UTF-8 page, gzipped and sent chunked, is dechunked, inflated and then
// UTF-8 decoded in place. The yardstick is zlib's own one-call inflate of the
// same data, the least any decoder of a gzip body has to spend.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>

#include "common/Cp1252.h"
#include "http/HttpDecoding.h"
#include "http/HttpResponseParser.h"

namespace {

// Builds the page once, on first call, and keeps it for every benchmark; the paragraphs mix plain
// ASCII with multi-byte UTF-8 sequences so that the decoder meets both.
const std::string &page() {
  static const std::string text = [] {
    std::string t = "<html><head><title>canci\xC3\xB3n</title></head><body>\n";
    // Paragraphs are added until the text reaches 1 MiB, so the last one can overshoot and the
    // closing tags go beyond that size.
    for (int i = 0; t.size() < 1024 * 1024; ++i)
      t += "<p class=\"def\">" + std::to_string(i) +
           ". canci\xC3\xB3n, ni\xC3\xB1o, \xE2\x82\xAC 5, ca\xC3\xB1\xC3\xB3n {x} "
           "a piece of plain text around the accents</p>\n";
    return t + "</body></html>\n";
  }();
  return text;
}

// Level 6 compression with windowBits 16 + MAX_WBITS writes a gzip wrapper rather than a zlib one;
// sizing the output with deflateBound lets a single Z_FINISH call compress everything, and the
// string is then cut to total_out.
std::string gzipped(const std::string &plain) {
  z_stream s{};
  deflateInit2(&s, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, plain.size()), '\0');
  s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = reinterpret_cast<Bytef *>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Splits data into 8192-byte chunks, each preceded by its size in hex: 20000 bytes give chunks of
// 2000, 2000 and e20 (3616), then the zero-size last chunk and an empty trailer.
std::string chunked(const std::string &data) {
  std::string out;
  char size[32];
  for (std::size_t i = 0; i < data.size(); i += 8192) {
    const std::string part = data.substr(i, 8192);
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    out += size + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

// The header has no blank line at its end; the stream benchmark adds it before the body.
const std::string kHeader = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                            "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n";

// Throughput counts the decoded page's bytes, not the smaller chunked body, so it matches the
// other rows.
void BM_WholeDecode(benchmark::State &state) {
  const std::string body = chunked(gzipped(page()));
  for (auto _ : state) {
    HttpDecoding::DecodeResult r = HttpDecoding::decodeBody(kHeader, body);
    benchmark::DoNotOptimize(cp1252::decodeUtf8(r.body).data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page().size()));
}
BENCHMARK(BM_WholeDecode)->Unit(benchmark::kMillisecond);

// Unlike the whole-decode row, this also times the parser collecting the response before it is
// split and decoded.
void BM_StreamParseThenDecode(benchmark::State &state) {
  // The arrival side too: 16 KiB socket reads into the response parser.
  const std::string response = kHeader + "\r\n" + chunked(gzipped(page()));
  for (auto _ : state) {
    HttpResponseParser parser;
    // substr clamps the last slice, so it may be shorter than 16384 bytes.
    for (std::size_t i = 0; i < response.size(); i += 16384)
      parser.feed(std::string_view(response).substr(i, 16384));
    const auto parts = HttpDecoding::splitResponse(parser.response());
    HttpDecoding::DecodeResult r = HttpDecoding::decodeBody(parts.header, parts.body);
    benchmark::DoNotOptimize(cp1252::decodeUtf8(r.body).data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page().size()));
}
BENCHMARK(BM_StreamParseThenDecode)->Unit(benchmark::kMillisecond);

// Dechunking alone, on the same chunked gzip body.
void BM_Dechunk(benchmark::State &state) {
  const std::string body = chunked(gzipped(page()));
  for (auto _ : state)
    benchmark::DoNotOptimize(HttpDecoding::dechunk(body).body.data());
}
BENCHMARK(BM_Dechunk)->Unit(benchmark::kMillisecond);

void BM_Gunzip(benchmark::State &state) {
  const std::string packed = gzipped(page());
  for (auto _ : state)
    benchmark::DoNotOptimize(HttpDecoding::gunzip(packed).body.data());
}
BENCHMARK(BM_Gunzip)->Unit(benchmark::kMillisecond);

void BM_Utf8Decode(benchmark::State &state) {
  const std::string &text = page();
  for (auto _ : state)
    benchmark::DoNotOptimize(cp1252::decodeUtf8(text).data());
}
BENCHMARK(BM_Utf8Decode)->Unit(benchmark::kMillisecond);

// Yardstick: zlib inflating the same gzip data into a buffer of known size.
void BM_YardstickZlibInflate(benchmark::State &state) {
  const std::string packed = gzipped(page());
  // The output buffer is allocated once, outside the loop, at the page's exact size.
  std::string out(page().size(), '\0');
  for (auto _ : state) {
    z_stream s{};
    // A new stream each iteration, so initialising and ending inflate is part of the time, as in a
    // real decoder.
    inflateInit2(&s, 16 + MAX_WBITS);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    s.avail_in = static_cast<uInt>(packed.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    inflate(&s, Z_FINISH);
    inflateEnd(&s);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_YardstickZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
