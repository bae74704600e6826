/*
 * Builds small dictd dictionaries on disk for the tests: an index whose offsets and lengths are
 * written in dictd's base-64 digits, and a data file stored plain, as one gzip member, or as a
 * dictzip file. writeTinyDictionary joins the entries' texts and records where each one starts,
 * then hands the text to dictzipBytes or gzipBytes. Both of these drive one raw-deflate z_stream
 * through deflateRaw and end with the CRC-32 and size trailer. TemporaryFolder gives each test a
 * fresh directory, which its destructor removes with everything in it.
 */
#include "gtsupport_DictdFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <zlib.h>

TemporaryFolder::TemporaryFolder() {
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a mutable copy of the pattern;
  // m_path is set only when the call succeeds.
  std::string pattern = (std::filesystem::temp_directory_path() / "vocalink-dictd-test-XXXXXX");
  if (::mkdtemp(pattern.data()) != nullptr)
    m_path = pattern;
  ::chmod(m_path.c_str(), 0755);
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload of remove_all reports failure instead of throwing, so the destructor
  // cannot throw.
  std::error_code error;
  std::filesystem::remove_all(m_path, error);
}

// Digits are prepended, so the most significant digit comes first. For example, 65 gives 65 % 64 =
// 1 ('B'), then 1 % 64 = 1 ('B'), which makes "BB". The do-while makes 0 come out as "A" rather
// than as an empty string.
std::string dictdNumber(std::uint64_t value) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % 64]);
    value /= 64;
  } while (value > 0);
  return out;
}

std::string dictdIndexLine(const std::string &headword, std::uint64_t offset,
                           std::uint64_t length) {
  // For example, a headword at offset 0 with length 5 gives "word\tA\tF\n".
  return headword + "\t" + dictdNumber(offset) + "\t" + dictdNumber(length) + "\n";
}

namespace {

// Feeds the whole text in and drains the output in 4096-byte pieces. A completely filled buffer
// may mean more output is still pending, so the loop repeats until deflate leaves room.
// Z_FULL_FLUSH clears the history so the next chunk refers to no earlier bytes, and Z_FINISH
// closes the stream.
std::string deflateRaw(const std::string &text, int flush, z_stream *stream) {
  std::string out;
  stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
  stream->avail_in = static_cast<uInt>(text.size());
  char buffer[4096];
  do {
    stream->next_out = reinterpret_cast<Bytef *>(buffer);
    stream->avail_out = sizeof buffer;
    deflate(stream, flush);
    out.append(buffer, sizeof buffer - stream->avail_out);
  } while (stream->avail_out == 0);
  return out;
}

// gzip stores multi-byte fields little-endian, low byte first.
void put16(std::string *out, unsigned value) {
  *out += static_cast<char>(value & 0xFF);
  *out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string *out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// The gzip trailer is the CRC-32 of the uncompressed text, then its length modulo 2^32.
std::string trailer(const std::string &text) {
  std::string out;
  put32(&out, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef *>(text.data()), text.size())));
  put32(&out, static_cast<std::uint32_t>(text.size()));
  return out;
}

} // namespace

std::string dictzipBytes(const std::string &text, unsigned chunkLength) {
  z_stream stream{};
  // Negative window bits give raw deflate with no zlib header or checksum, because the gzip header
  // and trailer are written by hand here.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::string> chunks;
  // For example, 150 bytes with chunkLength 64 give chunks of 64, 64 and 22 bytes.
  for (std::size_t at = 0; at < text.size(); at += chunkLength)
    chunks.push_back(deflateRaw(text.substr(at, chunkLength), Z_FULL_FLUSH, &stream));
  // Like dictzip, the stream's final empty block follows the last chunk
  // outside the table: dictd cannot inflate a chunk that ends the stream.
  const std::string finish = deflateRaw("", Z_FINISH, &stream);
  deflateEnd(&stream);
  std::string field = "RA";
  // The subfield length covers version, chunk length and count (6 bytes) plus 2 bytes per chunk
  // size; every compressed chunk size must fit in 16 bits.
  put16(&field, 6 + 2 * static_cast<unsigned>(chunks.size()));
  put16(&field, 1);
  put16(&field, chunkLength);
  put16(&field, static_cast<unsigned>(chunks.size()));
  for (const std::string &chunk : chunks)
    put16(&field, static_cast<unsigned>(chunk.size()));
  // These are gzip's magic bytes, method 8 (deflate), flag 0x04 announcing the extra field, a zero
  // modification time, then the extra-flags and OS bytes. XLEN and the "RA" field follow.
  std::string out = {'\x1f', '\x8b', 8, 0x04, 0, 0, 0, 0, 2, 3};
  put16(&out, static_cast<unsigned>(field.size()));
  out += field;
  for (const std::string &chunk : chunks)
    out += chunk;
  return out + finish + trailer(text);
}

std::string gzipBytes(const std::string &text) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  const std::string body = deflateRaw(text, Z_FINISH, &stream);
  deflateEnd(&stream);
  // The same header without the extra-field flag: the text is one deflate stream, with no chunk
  // table for random access.
  std::string out = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 2, 3};
  return out + body + trailer(text);
}

std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::filesystem::path &path, const std::string &bytes) {
  // The file is truncated so a rewrite in a damaged-file case leaves no old tail. Mode 0644 lets a
  // dictd that has dropped root read it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(path.c_str(), 0644);
}

std::filesystem::path writeTinyDictionary(const std::filesystem::path &folder,
                                          const std::string &name,
                                          const std::vector<TinyEntry> &entries,
                                          TinyDataFormat format, unsigned chunkLength) {
  std::string text;
  std::string index;
  for (const TinyEntry &entry : entries) {
    // The offset is the data length so far, so entries sit back to back in the given order. For
    // example, texts of 5 and 7 bytes get offsets "A" (0) and "F" (5).
    index += dictdIndexLine(entry.headword, text.size(), entry.text.size());
    text += entry.text;
  }
  writeFile(folder / (name + ".index"), index);
  switch (format) {
  case TinyDataFormat::Plain:
    writeFile(folder / (name + ".dict"), text);
    return folder / (name + ".dict");
  case TinyDataFormat::Dictzip:
    writeFile(folder / (name + ".dict.dz"), dictzipBytes(text, chunkLength));
    return folder / (name + ".dict.dz");
  case TinyDataFormat::Gzip:
    // Uses the same .dict.dz name as the dictzip case but has no RA field.
    writeFile(folder / (name + ".dict.dz"), gzipBytes(text));
    return folder / (name + ".dict.dz");
  }
  // Reached only for a value outside the enum; the caller gets an empty path.
  return {};
}
