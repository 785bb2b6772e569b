/*
 * Serves file operations through POSIX calls. Each path passes through Native just before its
 * system call, while failures thrown on opening, reading, writing or closing name the path as the
 * caller gave it. Opening yields a file object that owns the descriptor and closes it. Removing a
 * file and making a folder report errno in their status instead of throwing.
 */
#include "posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/buffered_output_file.h"
#include "host/file_errors.h"

namespace updater::bench {
namespace {


std::string Native(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixInputFile() override { close(fd_); }
  std::uint64_t Size() override {
    struct stat info;
    if (fstat(fd_, &info) != 0) throw FileOpenFailure(path_, std::strerror(errno));
    return static_cast<std::uint64_t>(info.st_size);
  }
  // Reads at an absolute offset with pread, so no file position is shared between calls. A count
  // below `size` means the file ended: at offset 90 of a 100-byte file, a request for 64 bytes
  // gets 10, then 0, and returns 10.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      ssize_t got = pread(fd_, static_cast<char*>(buffer) + done, size - done,
                          static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw FileOpenFailure(path_, std::strerror(errno));
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  std::string path_;
  int fd_;
};

class PosixOutputFile : public BufferedOutputFile {
 public:
  PosixOutputFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  // Closes only what Close has not closed, and does not flush: a caller must call Close to get
  // buffered bytes written and failures reported.
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
  }
  void Close() override {
    if (fd_ < 0) return;
    // Flushing comes first because WriteThrough needs fd_ still open. If it throws, fd_ keeps its
    // value and the destructor closes it.
    Flush();
    const int fd = fd_;
    // Cleared before close, so that a failing close, which throws, does not make the destructor
    // close the same number again.
    fd_ = -1;
    if (close(fd) != 0) throw FileWriteFailure(path_, std::strerror(errno));
  }

 private:
  void WriteThrough(const char* bytes, std::size_t size) override {
    while (size > 0) {
      ssize_t wrote = write(fd_, bytes, size);
      if (wrote < 0 && errno == EINTR) continue;
      // Zero counts as failure too, otherwise the loop could spin without progress. A shorter
      // write is normal and continues with the rest.
      if (wrote <= 0) throw FileWriteFailure(path_, std::strerror(errno));
      bytes += wrote;
      size -= static_cast<std::size_t>(wrote);
    }
  }

  std::string path_;
  int fd_;
};

}  // namespace

void PosixFiles::Unused() { throw std::logic_error("not part of the extraction benchmark"); }

bool PosixFiles::FileExists(const std::string& path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool PosixFiles::DirectoryExists(const std::string& path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

SystemStatus PosixFiles::RemoveFile(const std::string& path) {
  if (unlink(Native(path).c_str()) == 0) return SystemStatus{};
  return SystemStatus::Failed(static_cast<std::uint32_t>(errno));
}

SystemStatus PosixFiles::MakeDirectory(const std::string& path) {
  if (mkdir(Native(path).c_str(), 0777) == 0) return SystemStatus{};
  // A folder that already exists is a failure here (EEXIST), and so is a missing parent (ENOENT),
  // since mkdir makes one level only.
  return SystemStatus::Failed(static_cast<std::uint32_t>(errno));
}

std::unique_ptr<InputFile> PosixFiles::OpenForRead(const std::string& path) {
  const int fd = open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileOpenFailure(path, std::strerror(errno));
  return std::make_unique<PosixInputFile>(path, fd);
}

// An existing file is removed and made anew, as unzip does: ext4 starts writing back a file
// that was truncated and rewritten when it is closed (auto_da_alloc), a cost that Windows'
// CREATE_ALWAYS does not have and that would measure the file system, not the extraction.
std::unique_ptr<OutputFile> PosixFiles::CreateForWrite(const std::string& path) {
  // The result is ignored because having no file to remove is the usual case; an obstacle that
  // matters makes the open below fail.
  unlink(Native(path).c_str());
  const int fd = open(Native(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw FileCreateFailure(path, std::strerror(errno));
  return std::make_unique<PosixOutputFile>(path, fd);
}

}  // namespace updater::bench
