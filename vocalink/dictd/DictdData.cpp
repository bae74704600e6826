/*
 * Reads entry text from a dictd data file that is plain, gzip or dictzip. open reads up to
 * kHeaderBytes of the file and, on the gzip magic bytes, readDictzipHeader fills m_chunks with
 * (file offset, compressed size) pairs: one per dictzip chunk, or one covering the whole stream
 * for plain gzip. read checks the requested range and then serves it by format: plain straight
 * from the file, gzip from a stream inflated once and kept in m_whole (or its error in
 * m_wholeError), dictzip by inflating only the chunks the range covers through readChunk, whose
 * results stay in a small cache where the most recently used comes first.
 */
#include "dictd/DictdData.h"

#include <algorithm>

#include <zlib.h>

namespace {

// dictzip's chunks are 58 KB: this keeps under a megabyte.
constexpr std::size_t kCachedChunks = 16;

// gzip header flags (RFC 1952 section 2.3.1).
constexpr unsigned kFlagHeaderCrc = 0x02;
constexpr unsigned kFlagExtra = 0x04;
constexpr unsigned kFlagName = 0x08;
constexpr unsigned kFlagComment = 0x10;
// The gzip header is read from the first bytes of the file: the extra field
// holds at most 64 KiB, and a name or comment longer than the rest is damage.
constexpr std::size_t kHeaderBytes = 256 * 1024;

// Low byte first: bytes 0x34, 0x12 give 0x1234. The caller must keep at + 1 inside bytes.
unsigned littleEndian16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) |
         (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

// Inflates raw deflate data (no header) into at most `limit` bytes.
bool inflateRaw(std::string_view input, std::uint64_t limit, std::string *output, bool *complete) {
  z_stream stream{};
  // Negative window bits select raw deflate, with no zlib or gzip header.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  char buffer[65536];
  int status = Z_OK;
  bool ok = true;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef *>(buffer);
    stream.avail_out = sizeof buffer;
    // Each pass fills at most the 64 KiB buffer and appends what came out.
    status = inflate(&stream, Z_SYNC_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      ok = false;
      break;
    }
    const std::size_t produced = sizeof buffer - stream.avail_out;
    // Going past limit is a failure, not a cut: no partial output is accepted.
    if (output->size() + produced > limit) {
      ok = false;
      break;
    }
    output->append(buffer, produced);
    // Z_BUF_ERROR, or a pass with no output and no input left, means no more progress; complete
    // then stays false.
    if (status == Z_BUF_ERROR || (produced == 0 && stream.avail_in == 0))
      break;
  }
  *complete = status == Z_STREAM_END;
  inflateEnd(&stream);
  return ok;
}

} // namespace

std::unique_ptr<DictdData> DictdData::open(const std::string &path, std::string *error) {
  std::unique_ptr<DictdData> data(new DictdData);
  if (!data->m_file.open(path, error))
    return nullptr;
  data->m_path = path;
  std::string head;
  if (!data->m_file.read(
          0, static_cast<std::size_t>(std::min<std::uint64_t>(data->m_file.size(), kHeaderBytes)),
          &head, error))
    return nullptr;
  // A file without the gzip magic bytes 1F 8B keeps its initial format and is read as it is.
  if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1F &&
      static_cast<unsigned char>(head[1]) == 0x8B) {
    if (!data->readDictzipHeader(head, error))
      return nullptr;
  }
  return data;
}

bool DictdData::readDictzipHeader(std::string_view bytes, std::string *error) {
  const auto damaged = [&](const char *what) {
    *error = m_path + ": damaged gzip header (" + what + ")";
    return false;
  };
  if (bytes.size() < 10)
    return damaged("too short");
  // The compression method byte must be 8, deflate.
  if (bytes[2] != 8)
    return damaged("not deflate");
  const unsigned flags = static_cast<unsigned char>(bytes[3]);
  std::size_t at = 10;
  m_format = Format::Gzip;
  if (flags & kFlagExtra) {
    if (at + 2 > bytes.size())
      return damaged("extra field");
    // XLEN counts from the two bytes after it, so the extra field ends at at + 2 + XLEN.
    const std::size_t extraEnd = at + 2 + littleEndian16(bytes, at);
    if (extraEnd > bytes.size())
      return damaged("extra field");
    at += 2;
    while (at + 4 <= extraEnd) {
      const std::size_t fieldLength = littleEndian16(bytes, at + 2);
      const std::size_t fieldStart = at + 4;
      if (fieldStart + fieldLength > extraEnd)
        return damaged("extra subfield");
      // dictzip's random-access table: version, chunk length, chunk count
      // and the compressed size of every chunk, all 16-bit little-endian.
      if (bytes[at] == 'R' && bytes[at + 1] == 'A' && m_format == Format::Gzip) {
        if (fieldLength < 6)
          return damaged("RA field");
        m_chunkLength = littleEndian16(bytes, fieldStart + 2);
        const std::size_t count = littleEndian16(bytes, fieldStart + 4);
        // Three chunks need 6 + 2 * 3 = 12 bytes of field.
        if (m_chunkLength == 0 || fieldLength < 6 + 2 * count)
          return damaged("RA field");
        m_chunks.reserve(count);
        std::uint64_t offset = 0;
        for (std::size_t i = 0; i < count; ++i) {
          const std::uint64_t size = littleEndian16(bytes, fieldStart + 6 + 2 * i);
          // Sizes 100, 200 and 150 give chunks (0,100), (100,200) and (300,150), offsets counted
          // from the start of the compressed data.
          m_chunks.emplace_back(offset, size);
          offset += size;
        }
        m_format = Format::Dictzip;
      }
      at = fieldStart + fieldLength;
    }
    at = extraEnd;
  }
  // The name comes before the comment, each ending at a zero byte.
  for (unsigned flag : {kFlagName, kFlagComment}) {
    if (!(flags & flag))
      continue;
    const std::size_t zero = bytes.find('\0', at);
    if (zero == std::string_view::npos)
      return damaged("name or comment");
    at = zero + 1;
  }
  if (flags & kFlagHeaderCrc)
    at += 2;
  if (at > bytes.size())
    return damaged("too short");
  // Chunks that lie (partly) past the end of a file cut short are only
  // found missing when a lookup reads them: the others still serve.
  for (auto &chunk : m_chunks)
    chunk.first += at;
  if (m_format == Format::Gzip)
    m_chunks.emplace_back(at, m_file.size() - at);
  return true;
}

const std::string *DictdData::readChunk(std::size_t chunk, std::string *error) {
  for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
    if (it->first == chunk) {
      // splice moves the list node itself, so the cached text is not copied.
      m_cache.splice(m_cache.begin(), m_cache, it);
      return &m_cache.front().second;
    }
  const auto [start, size] = m_chunks[chunk];
  std::string compressed;
  std::string readError;
  // A failed read is reported as truncation, since chunk offsets come from the header table.
  if (!m_file.read(start, static_cast<std::size_t>(size), &compressed, &readError)) {
    *error = m_path + ": dictzip chunk " + std::to_string(chunk) +
             " lies past the end of the file (truncated?)";
    return nullptr;
  }
  std::string text;
  bool complete = false;
  // A chunk that inflates to less than m_chunkLength is accepted only as the last one.
  if (!inflateRaw(compressed, m_chunkLength, &text, &complete) ||
      (text.size() < m_chunkLength && chunk + 1 < m_chunks.size())) {
    *error = m_path + ": dictzip chunk " + std::to_string(chunk) + " is corrupt";
    return nullptr;
  }
  m_cache.emplace_front(chunk, std::move(text));
  // The pointer returned stays valid until a later readChunk evicts its entry.
  if (m_cache.size() > kCachedChunks)
    m_cache.pop_back();
  return &m_cache.front().second;
}

bool DictdData::inflateWhole(std::string *error) {
  // Runs once: success and failure are both kept, so a bad stream is not inflated again on each
  // lookup.
  if (!m_whole && m_wholeError.empty()) {
    const auto [start, size] = m_chunks.front();
    std::string compressed;
    std::string text;
    bool complete = false;
    // kWholeGzipLimit bounds both the compressed size and the inflated text; a stream that does
    // not reach its end also fails.
    if (size > kWholeGzipLimit)
      m_wholeError = m_path + ": the gzip data is too large";
    else if (m_file.read(start, static_cast<std::size_t>(size), &compressed, &m_wholeError) &&
             (!inflateRaw(compressed, kWholeGzipLimit, &text, &complete) || !complete))
      m_wholeError = m_path + ": the gzip data is corrupt, truncated or too large";
    if (m_wholeError.empty())
      m_whole = std::move(text);
  }
  if (!m_wholeError.empty())
    *error = m_wholeError;
  return m_whole.has_value();
}

std::optional<std::string> DictdData::read(std::uint64_t offset, std::uint64_t length,
                                           std::string *error) {
  const auto beyond = [&] {
    *error = m_path + ": an entry lies beyond the end of the data (offset " +
             std::to_string(offset) + ", length " + std::to_string(length) + ")";
    return std::nullopt;
  };
  // Checked before any format so no read is sized from an unbounded length.
  if (length > kEntryLimit) {
    *error = m_path + ": an entry claims " + std::to_string(length) + " bytes";
    return std::nullopt;
  }
  switch (m_format) {
  case Format::Plain: {
    const std::uint64_t size = m_file.size();
    // offset is checked first so size - offset cannot wrap, and offset + length is never formed.
    if (offset > size || length > size - offset)
      return beyond();
    std::string text;
    if (!m_file.read(offset, static_cast<std::size_t>(length), &text, error))
      return std::nullopt;
    return text;
  }
  case Format::Gzip: {
    if (!inflateWhole(error))
      return std::nullopt;
    if (offset > m_whole->size() || length > m_whole->size() - offset)
      return beyond();
    return m_whole->substr(offset, length);
  }
  case Format::Dictzip: {
    // Counts every chunk as full; a short last chunk is caught by the within check below.
    const std::uint64_t total = m_chunkLength * m_chunks.size();
    if (offset > total || length > total - offset)
      return beyond();
    std::string text;
    std::uint64_t position = offset;
    const std::uint64_t end = offset + length;
    // With a chunk length of 1000, offset 1900 and length 300 take 100 bytes of chunk 1 from
    // position 900, then 200 bytes of chunk 2 from 0.
    while (position < end) {
      const std::size_t chunk = position / m_chunkLength;
      if (chunk >= m_chunks.size())
        return beyond();
      const std::string *inflated = readChunk(chunk, error);
      if (!inflated)
        return std::nullopt;
      const std::uint64_t within = position - chunk * m_chunkLength;
      if (within >= inflated->size())
        return beyond();
      const std::uint64_t take = std::min<std::uint64_t>(inflated->size() - within, end - position);
      text.append(*inflated, within, take);
      position += take;
    }
    return text;
  }
  }
  // Reached only for values outside Format.
  return std::nullopt;
}
