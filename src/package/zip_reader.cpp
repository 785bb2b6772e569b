/*
 * Reads a zip archive from its end backwards: the end record gives the place of the central
 * directory, a Zip64 record may replace those values, and the directory then yields the entries.
 * All of this happens in the constructor, so an Archive that exists has a full entry list, with
 * only stored or deflated entries that are not encrypted. An entry's content is found through
 * DataStart, which keeps headers and data below the directory, and is then copied in blocks
 * through zlib. The copies share the buffers in_ and out_, so one must end before the next begins.
 * Damage is raised as a Failure, and the CRC-32 is known only after the last block is written, so
 * the caller must drop what a failed copy wrote.
 */
#include "package/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "failure.h"
#include "host/path_parts.h"
#include "text/text_codec.h"

namespace updater::zip {

namespace {

// Size of both in_ and out_, and so the largest block passed to zlib or to an output; it fits the
// 32-bit counts that zlib takes.
constexpr std::size_t kChunk = 256 * 1024;

// Signatures as U32 reads them, lowest byte first: 0x04034b50 is 50 4B 03 04 in the file, "PK"
// followed by 3 and 4.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
// Sizes of the fixed parts only; names, extra fields and comments follow them, with lengths given
// inside the fixed part.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kMaxCommentSize = 0xFFFF;

constexpr std::uint16_t kZip64ExtraId = 0x0001;

constexpr std::uint16_t kFlagEncrypted = 1 << 0;
constexpr std::uint16_t kFlagStrongEncryption = 1 << 6;
constexpr std::uint16_t kFlagUtf8Name = 1 << 11;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;

// Built byte by byte, so the pointer needs no alignment: 50 4B gives 0x4B50. The caller must have
// checked that the bytes are there.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const unsigned char* p) {
  // Widened before the shift: a 16-bit value would become a signed int, which a high half of
  // 0x8000 or more would overflow.
  return static_cast<std::uint32_t>(U16(p)) | static_cast<std::uint32_t>(U16(p + 2)) << 16;
}
std::uint64_t U64(const unsigned char* p) {
  return static_cast<std::uint64_t>(U32(p)) | static_cast<std::uint64_t>(U32(p + 4)) << 32;
}

// The bytes `size` at `offset`, or nothing when the archive ends before them.
bool ReadExactly(InputFile& file, std::uint64_t offset, void* buffer, std::size_t size) {
  return file.ReadAt(offset, buffer, size) == size;
}

// The name as UTF-8: flagged UTF-8 names as they are; otherwise the bytes themselves when they
// are well-formed UTF-8 (as zip tools on Linux write them), or else the name read in the OEM
// code page that Windows' own zip tools use on a Portuguese system (850), whose accented words
// are never well-formed UTF-8.
std::string DecodeName(const std::string& raw, std::uint16_t flags) {
  // A flagged name is returned without a check and may be malformed; IsSafePath in zip_extract.cpp
  // refuses such a name before extraction writes.
  if ((flags & kFlagUtf8Name) || codec::IsWellFormedUtf8(raw)) return raw;
  return codec::Cp850ToUtf8(raw);
}

}  // namespace

// For messages only: a line break in a name shows as \x0A. A backslash is left as it is, so the
// result cannot be turned back into the name.
std::string PrintableName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Always throws; callers go on after it as if the condition they tested were false.
void Archive::Damaged(const std::string& detail) const {
  throw Failure(kZipErrorKind,
                "Pacote zip " + paths::Quoted(label_) + " inválido ou danificado: " + detail + ".");
}

// `file` must outlive the archive, since DataStart and the copies read from it later. `label`
// serves only to name the package in messages.
Archive::Archive(InputFile& file, std::string label)
    : file_(file), label_(std::move(label)), in_(kChunk), out_(kChunk) {
  DirectoryPlace place = ReadEndRecord();
  // With fewer than 20 bytes before the end record there is no room for a locator, and the
  // subtraction that finds it would wrap.
  if (place.end_offset >= kZip64LocatorSize) ReadZip64EndRecord(place);
  if (place.split) {
    throw Failure(kZipErrorKind, "Pacote zip " + paths::Quoted(label_) +
                                     " dividido em várias partes, o que não é suportado.");
  }
  // Written as a subtraction because offset + size can wrap in 64 bits. With limit 1000 and offset
  // 900, a size of 200 fails against the 100 left. This also bounds the memory that
  // ReadCentralDirectory allocates by the size of the file.
  if (place.offset > place.limit || place.size > place.limit - place.offset) {
    Damaged("o diretório central está fora do arquivo (arquivo truncado)");
  }
  // From here on, the upper bound for every local header and its data.
  directory_offset_ = place.offset;
  ReadCentralDirectory(place);
}

Archive::DirectoryPlace Archive::ReadEndRecord() {
  // The end of central directory record: the last one whose comment fits in the archive.
  const std::uint64_t size = file_.Size();
  // At most 22 + 65535 = 65557 bytes: the record with the longest comment its 16-bit length can
  // give.
  const std::size_t tail_size =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndSize + kMaxCommentSize));
  std::vector<unsigned char> tail(tail_size);
  const std::uint64_t tail_offset = size - tail_size;
  if (!ReadExactly(file_, tail_offset, tail.data(), tail_size)) Damaged("leitura incompleta");
  std::size_t end_at = std::string::npos;
  // Goes from the last possible place down to 0: a tail of 100 bytes is tried at 78 first. A tail
  // shorter than 22 bytes is not searched at all.
  for (std::size_t at = tail_size >= kEndSize ? tail_size - kEndSize + 1 : 0; at-- > 0;) {
    // The signature may also occur by chance inside a comment; such a match is passed over when
    // the comment length read there runs past the end of the file.
    if (U32(&tail[at]) == kEndSignature && at + kEndSize + U16(&tail[at + 20]) <= tail_size) {
      end_at = at;
      break;
    }
  }
  if (end_at == std::string::npos) {
    Damaged("o fim do diretório central não foi encontrado (arquivo truncado ou que não é zip)");
  }
  const unsigned char* end = &tail[end_at];
  DirectoryPlace place;
  place.end_offset = tail_offset + end_at;
  place.count = U16(end + 10);
  place.size = U32(end + 12);
  place.offset = U32(end + 16);
  // The directory must end before this record; a Zip64 end record, which lies earlier, lowers the
  // limit to its own start.
  place.limit = place.end_offset;
  place.split = U16(end + 4) != 0 || U16(end + 6) != 0;
  return place;
}

void Archive::ReadZip64EndRecord(DirectoryPlace& place) {
  // A locator right before the end record points to the Zip64 end record, whose values count.
  unsigned char locator[kZip64LocatorSize];
  if (!ReadExactly(file_, place.end_offset - kZip64LocatorSize, locator, sizeof locator)) {
    Damaged("leitura incompleta");
  }
  // No locator means a plain zip: `place` keeps the values of the end record.
  if (U32(locator) != kZip64LocatorSignature) return;
  const std::uint64_t record_offset = U64(locator + 8);
  unsigned char record[kZip64EndSize];
  // The order matters: the first test keeps the subtraction in the second from wrapping. The
  // record must end before the locator, so with the end record at 1000 it may start at 924 at most
  // (1000 - 20 - 56).
  if (place.end_offset < kZip64LocatorSize + kZip64EndSize ||
      record_offset > place.end_offset - kZip64LocatorSize - kZip64EndSize ||
      !ReadExactly(file_, record_offset, record, sizeof record) ||
      U32(record) != kZip64EndSignature) {
    Damaged("o registro Zip64 do fim do diretório central não foi encontrado");
  }
  place.split = place.split || U32(record + 16) != 0 || U32(record + 20) != 0;
  place.count = U64(record + 32);
  place.size = U64(record + 40);
  place.offset = U64(record + 48);
  place.limit = record_offset;
}

void Archive::ReadCentralDirectory(const DirectoryPlace& place) {
  std::vector<unsigned char> directory(static_cast<std::size_t>(place.size));
  if (!ReadExactly(file_, place.offset, directory.data(), directory.size())) {
    Damaged("leitura incompleta do diretório central");
  }
  for (std::size_t at = 0; at < directory.size();) {
    // The remaining length is tested first, so the signature and the fixed fields are read inside
    // the buffer.
    if (directory.size() - at < kCentralHeaderSize ||
        U32(&directory[at]) != kCentralHeaderSignature) {
      Damaged("o diretório central está danificado");
    }
    const unsigned char* h = &directory[at];
    // Fixed part, name, extra field and comment: an 8-byte name with neither of the others gives
    // 54. ReadDirectoryEntry relies on the check below, as it reads the name and the extra field
    // without knowing where the directory ends.
    const std::size_t record_size = kCentralHeaderSize + U16(h + 28) + U16(h + 30) + U16(h + 32);
    if (directory.size() - at < record_size) Damaged("o diretório central está danificado");
    entries_.push_back(ReadDirectoryEntry(h));
    at += record_size;
  }
  // The walk is led by the directory's size; the recorded count only confirms it.
  if (entries_.size() != place.count) {
    Damaged("o número de entradas do diretório central não confere");
  }
}

Entry Archive::ReadDirectoryEntry(const unsigned char* h) const {
  const std::size_t name_size = U16(h + 28), extra_size = U16(h + 30);
  const unsigned char* extra = h + kCentralHeaderSize + name_size;
  Entry entry;
  entry.flags = U16(h + 8);
  entry.method = U16(h + 10);
  entry.crc32 = U32(h + 16);
  entry.compressed_size = U32(h + 20);
  entry.uncompressed_size = U32(h + 24);
  entry.local_header_offset = U32(h + 42);
  entry.name = DecodeName(
      std::string(reinterpret_cast<const char*>(h + kCentralHeaderSize), name_size), entry.flags);

  // Zip64 extra field: the 64-bit values of the fields that hold all ones, in this order.
  std::uint64_t* wide[] = {&entry.uncompressed_size, &entry.compressed_size,
                           &entry.local_header_offset};
  // Each extra field is a 2-byte id, a 2-byte data length and the data.
  for (std::size_t field = 0; field + 4 <= extra_size;) {
    std::uint16_t id = U16(extra + field), field_size = U16(extra + field + 2);
    if (field + 4 + field_size > extra_size) break;  // a malformed field that is not ours
    if (id == kZip64ExtraId) {
      std::size_t value = field + 4;
      for (std::uint64_t* target : wide) {
        // Only values that overflowed have a place in the field, so `value` advances just for
        // those. If the uncompressed size and the header offset are all ones and the compressed
        // size is not, the first 8 bytes are the size and the next 8 the offset.
        if (*target != 0xFFFFFFFF) continue;
        if (value + 8 > field + 4 + field_size) {
          Damaged("o campo Zip64 da entrada está incompleto");
        }
        *target = U64(extra + value);
        value += 8;
      }
    }
    field += 4 + field_size;
  }

  const std::string shown = paths::Quoted(PrintableName(entry.name));
  if (entry.flags & (kFlagEncrypted | kFlagStrongEncryption)) {
    throw Failure(kZipErrorKind, "Pacote zip " + paths::Quoted(label_) + ": a entrada " + shown +
                                     " é cifrada e não pode ser extraída.");
  }
  // CopyContent inflates whatever is not stored, so no other method may get past this point.
  if (entry.method != kMethodStored && entry.method != kMethodDeflated) {
    throw Failure(kZipErrorKind, "Pacote zip " + paths::Quoted(label_) + ": a entrada " + shown +
                                     " usa um método de compressão não suportado (" +
                                     std::to_string(entry.method) + ").");
  }
  // Compared after the Zip64 values are in place. CopyStored relies on this equality and checks no
  // size itself.
  if (entry.method == kMethodStored && entry.compressed_size != entry.uncompressed_size) {
    Damaged("os tamanhos da entrada " + shown + " não conferem");
  }
  return entry;
}

// Finds the first data byte through the local header, whose name and extra lengths are used
// because they may differ from those in the directory.
std::uint64_t Archive::DataStart(const Entry& entry) {
  unsigned char header[kLocalHeaderSize];
  if (entry.local_header_offset > directory_offset_ ||
      !ReadExactly(file_, entry.local_header_offset, header, sizeof header) ||
      U32(header) != kLocalHeaderSignature) {
    Damaged("o cabeçalho local da entrada " + paths::Quoted(PrintableName(entry.name)) +
            " não foi encontrado");
  }
  const std::uint64_t start = entry.local_header_offset + kLocalHeaderSize + U16(header + 26) +
                              U16(header + 28);
  // With the directory at 500 and a header at 400 with an 8-byte name and no extra field, data
  // starts at 438 and may take 62 bytes.
  if (start > directory_offset_ || entry.compressed_size > directory_offset_ - start) {
    Damaged("os dados da entrada " + paths::Quoted(PrintableName(entry.name)) +
            " ultrapassam o seu espaço no arquivo");
  }
  return start;
}

// Reads every local header through DataStart, then refuses entries that share bytes. Gaps are
// accepted, such as the data descriptor that may follow an entry's data.
void Archive::CheckLayout() {
  struct Span {
    std::uint64_t begin, end;  // local header to the end of the data
    const Entry* entry;
  };
  std::vector<Span> spans;
  spans.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    spans.push_back({entry.local_header_offset, DataStart(entry) + entry.compressed_size, &entry});
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.begin < b.begin; });
  // Once sorted, comparing neighbours is enough: if each span begins at or after the end of the
  // one before, no two can meet. 0-100 and 100-180 pass; 0-100 and 90-180 do not.
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].begin < spans[i - 1].end) {
      Damaged("os dados das entradas " + paths::Quoted(PrintableName(spans[i - 1].entry->name)) + " e " +
              paths::Quoted(PrintableName(spans[i].entry->name)) + " se sobrepõem");
    }
  }
}

// Looks up the data start again, so it does not depend on an earlier CheckLayout. It leaves `out`
// open; closing it is up to the caller.
void Archive::CopyContent(const Entry& entry, OutputFile& out) {
  const std::uint64_t start = DataStart(entry);
  if (entry.method == kMethodStored) {
    CopyStored(entry, start, out);
  } else {
    CopyDeflated(entry, start, out);
  }
}

void Archive::CopyStored(const Entry& entry, std::uint64_t offset, OutputFile& out) {
  uLong crc = crc32(0, Z_NULL, 0);
  // An entry of 600 KiB goes in blocks of 256, 256 and 88 KiB; an empty one writes nothing, and
  // its CRC-32 must be 0.
  for (std::uint64_t left = entry.compressed_size; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, in_.size()));
    if (!ReadExactly(file_, offset, in_.data(), n)) {
      Damaged("os dados da entrada " + paths::Quoted(PrintableName(entry.name)) + " estão truncados");
    }
    crc = crc32(crc, in_.data(), static_cast<uInt>(n));
    out.Write(in_.data(), n);
    offset += n;
    left -= n;
  }
  if (crc != entry.crc32) {
    Damaged("o CRC-32 da entrada " + paths::Quoted(PrintableName(entry.name)) + " não confere");
  }
}

void Archive::CopyDeflated(const Entry& entry, std::uint64_t offset, OutputFile& out) {
  z_stream stream{};
  // Negative window bits select raw deflate data, since zip entries carry no zlib header or
  // trailer.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    throw Failure(kZipErrorKind, "Memória insuficiente para descompactar o pacote zip.");
  }
  // Releases the inflate state on every way out, including a throw from a read, a write or
  // Damaged. It is declared after the init succeeded, so it ends only a stream that was set up.
  struct End {
    z_stream* s;
    ~End() { inflateEnd(s); }
  } end{&stream};

  const std::string name = paths::Quoted(PrintableName(entry.name));
  uLong crc = crc32(0, Z_NULL, 0);
  std::uint64_t in_left = entry.compressed_size, written = 0;
  for (;;) {
    // Refilled only when zlib has used up the block; an earlier refill would overwrite input still
    // waiting in in_.
    if (stream.avail_in == 0 && in_left > 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(in_left, in_.size()));
      if (!ReadExactly(file_, offset, in_.data(), n)) {
        Damaged("os dados da entrada " + name + " estão truncados");
      }
      offset += n;
      in_left -= n;
      stream.next_in = in_.data();
      stream.avail_in = static_cast<uInt>(n);
    }
    stream.next_out = out_.data();
    stream.avail_out = static_cast<uInt>(out_.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR only says that this call could make no progress, so it is not damage in itself;
    // the end-of-input test below decides.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      Damaged("os dados comprimidos da entrada " + name + " estão danificados");
    }
    const std::size_t produced = out_.size() - stream.avail_out;
    // Tested before the write, so the output never gets more than the recorded size. With 300000
    // recorded and 262144 written, a round may add 37856. It also keeps `written` within the size,
    // so the subtraction cannot wrap.
    if (produced > entry.uncompressed_size - written) {
      Damaged("a entrada " + name + " é maior do que o tamanho registrado");
    }
    written += produced;
    crc = crc32(crc, out_.data(), static_cast<uInt>(produced));
    if (produced > 0) out.Write(out_.data(), produced);
    // Must come before the test below: the last round of a good stream may also produce nothing
    // with all input used, as for an empty file.
    if (status == Z_STREAM_END) break;
    // No output and no input left means the stream can never finish; without this test the loop
    // would not end.
    if (produced == 0 && stream.avail_in == 0 && in_left == 0) {
      Damaged("os dados comprimidos da entrada " + name + " terminam antes do fim");
    }
  }
  // Only a shorter result can reach this point, as a longer one is stopped inside the loop.
  if (written != entry.uncompressed_size) {
    Damaged("a entrada " + name + " não tem o tamanho registrado");
  }
  if (crc != entry.crc32) Damaged("o CRC-32 da entrada " + name + " não confere");
}

}  // namespace updater::zip
