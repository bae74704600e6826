#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dictd/DictdFile.h"

// A dictd data file: plain text (.dict), dictzip (.dict.dz: gzip with the
// "RA" extra field, whose chunks are compressed independently so any one of
// them can be inflated on its own) or plain gzip. Entries are read by their
// offset and length in the uncompressed text, read from the file as they are
// needed (see DictdFile). Everything that comes from the file is checked: a
// damaged header, a chunk that lies past the end of the file or does not
// inflate, or an entry beyond the text end give an error text instead of a
// crash, and no read allocates more than the limits below. A file cut short
// loses only the entries in its missing or damaged chunks.
class DictdData {
public:
  // No entry of a real dictionary comes near this; a longer one is damage.
  static constexpr std::uint64_t kEntryLimit = 16 * 1024 * 1024;
  // A plain gzip file has no chunk table and is inflated whole, once.
  static constexpr std::uint64_t kWholeGzipLimit = 256 * 1024 * 1024;

  enum class Format { Plain, Dictzip, Gzip };

  // Maps `path` and reads its header; nullptr and `error` when it cannot.
  static std::unique_ptr<DictdData> open(const std::string &path, std::string *error);

  Format format() const { return m_format; }
  // Whether the file on disk is no longer the one opened.
  bool changedOnDisk() const { return m_file.changedOnDisk(); }

  // The text at [offset, offset + length) of the uncompressed file.
  std::optional<std::string> read(std::uint64_t offset, std::uint64_t length, std::string *error);

private:
  DictdData() = default;
  bool readDictzipHeader(std::string_view bytes, std::string *error);
  // The chunk's text, valid until the next read; nullptr when corrupt.
  const std::string *readChunk(std::size_t chunk, std::string *error);
  bool inflateWhole(std::string *error);

  DictdFile m_file;
  std::string m_path;
  Format m_format = Format::Plain;
  // Dictzip: uncompressed chunk length and each chunk's place in the file.
  std::uint64_t m_chunkLength = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> m_chunks;
  // The few chunks read last, most recent first: lookups of neighbouring
  // words share chunks, and the bound keeps memory small.
  std::list<std::pair<std::size_t, std::string>> m_cache;
  // Gzip without a chunk table: the whole text, inflated on first use.
  std::optional<std::string> m_whole;
  std::string m_wholeError;
};
