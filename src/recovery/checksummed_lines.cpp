#include "recovery/checksummed_lines.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>

namespace updater {
namespace {

constexpr const char kChecksumKey[] = "crc=";
constexpr std::size_t kChecksumLineSize = 4 + 8 + 2;  // "crc=" + 8 hex digits + CR LF

}  // namespace

std::string Hex8(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(value));
  return buffer;
}

std::uint32_t Crc32(const std::string& bytes) {
  uLong crc = crc32(0, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  return static_cast<std::uint32_t>(crc);
}

void AddField(std::string& text, const std::string& key, const std::string& value) {
  text.append(key).append("=").append(value).append("\r\n");
}

std::string WithChecksum(std::string text) {
  const std::uint32_t crc = Crc32(text);
  text.append(kChecksumKey).append(Hex8(crc)).append("\r\n");
  return text;
}

std::string WhyNotText(const std::string& bytes) {
  if (bytes.empty()) return "o arquivo está vazio";
  if (bytes.find_first_not_of('\0') == std::string::npos) return "o arquivo só tem bytes zero";
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                            (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return "o arquivo foi gravado em UTF-16";
  if (bytes.find('\0') != std::string::npos) return "o arquivo tem bytes zero no meio do texto";
  return "";
}

CheckedFields ReadChecksummed(const std::string& bytes) {
  CheckedFields result;
  if (std::string why = WhyNotText(bytes); !why.empty()) {
    result.why = why;
    return result;
  }
  const std::size_t last = bytes.size() >= kChecksumLineSize ? bytes.size() - kChecksumLineSize
                                                             : std::string::npos;
  if (last == std::string::npos || bytes.compare(last, 4, kChecksumKey) != 0 ||
      bytes.compare(bytes.size() - 2, 2, "\r\n") != 0 || (last > 0 && bytes[last - 1] != '\n')) {
    result.why = "falta a última linha, a da soma de verificação";
    return result;
  }
  const std::string body = bytes.substr(0, last);
  if (bytes.substr(last + 4, 8) != Hex8(Crc32(body))) {
    result.why = "a soma de verificação não confere";
    return result;
  }
  for (std::size_t at = 0; at < body.size();) {
    std::size_t end = body.find("\r\n", at);
    if (end == std::string::npos) end = body.size();
    const std::string line = body.substr(at, end - at);
    at = end + 2;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    result.fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return result;
}

const std::string* FieldValue(const Fields& fields, const std::string& key) {
  for (const auto& [k, value] : fields)
    if (k == key) return &value;
  return nullptr;
}

bool ReadFieldNumber(std::string_view text, std::uint64_t* number, int base) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *number, base);
  return !text.empty() && error == std::errc() && stop == end;
}

std::vector<std::string> SplitValue(const std::string& value) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t bar; (bar = value.find('|', at)) != std::string::npos; at = bar + 1)
    parts.push_back(value.substr(at, bar - at));
  parts.push_back(value.substr(at));
  return parts;
}

}  // namespace updater
