#pragma once

// The write side of a file the extraction fills: small writes are gathered in one buffer so that
// the system gets large pieces; a write that would overflow the buffer flushes it first, and a
// piece as large as the buffer goes straight to the file.

#include <cstddef>
#include <vector>

#include "host/file_system.h"

namespace updater {

class BufferedOutputFile : public OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  BufferedOutputFile() { buffer_.reserve(kBufferSize); }

  void Write(const void* data, std::size_t size) final {
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size <= kBufferSize) {
      buffer_.insert(buffer_.end(), bytes, bytes + size);
      return;
    }
    Flush();
    if (size >= kBufferSize) {
      WriteThrough(bytes, size);
    } else {
      buffer_.assign(bytes, bytes + size);
    }
  }

 protected:
  /// Hands the gathered bytes to the file; Close calls it before it closes.
  void Flush() {
    WriteThrough(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  /// Writes every byte to the file or raises the file layer's failure.
  virtual void WriteThrough(const char* bytes, std::size_t size) = 0;

 private:
  std::vector<char> buffer_;
};

}  // namespace updater
