#pragma once

// A file to read held in memory, for the in-memory host and the archive reader's tests.

#include <algorithm>
#include <cstring>
#include <string>

#include "host/host.h"

namespace updater::testing {

class MemoryFile : public InputFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - offset));
    if (n > 0) std::memcpy(buffer, bytes_.data() + offset, n);  // an empty read may have no buffer
    return n;
  }

 private:
  std::string bytes_;
};

}  // namespace updater::testing
