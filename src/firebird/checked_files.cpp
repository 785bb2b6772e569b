/*
 * Each operation makes one host call and turns a failed status into an exception, so a caller that
 * gets control back can build on the result. Move and copy go by the status alone, while remove
 * and make-folder also accept a failure that leaves the disk as wanted. Rejected statuses all end
 * in one throw.
 */
#include "firebird/checked_files.h"

#include <cstdint>

#include "failure.h"
#include "host/host.h"
#include "host/system_text.h"

namespace updater {
namespace {

constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
// Another program holds the file open (ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION).
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kLockViolation = 33;

bool InUse(const SystemStatus& status) {
  return status.code == kSharingViolation || status.code == kLockViolation;
}

}  // namespace

void FileStepFailed(Host& host, const std::string& what, const std::string& done,
                    const SystemStatus& status) {
  // Thrown with the base kind, so the failure's report starts with "Exception: " before this text.
  throw Failure::Base(what + " falhou: " + done + " (" + SystemWords(host, status.code) + ").");
}

void CheckedMove(Host& host, const std::string& what, const std::string& from,
                 const std::string& to) {
  const SystemStatus moved = host.MoveNoReplace(from, to);
  if (moved) return;
  // Code 32 or 33 yields the in-use text; another code, such as 5, yields the one naming both
  // paths.
  FileStepFailed(host, what,
                 InUse(moved) ? "o arquivo " + from + " está em uso por outro programa"
                              : "não foi possível mover " + from + " para " + to,
                 moved);
}

void CheckedRemove(Host& host, const std::string& what, const std::string& path) {
  const SystemStatus removed = host.RemoveFile(path);
  // The disk is asked only after codes other than 2 and 3: a file gone by then passes, one still
  // there stops the run.
  if (removed || removed.code == kFileNotFound || removed.code == kPathNotFound ||
      !host.FileExists(path))
    return;
  FileStepFailed(host, what,
                 InUse(removed) ? "o arquivo " + path + " está em uso por outro programa"
                                : "não foi possível apagar " + path,
                 removed);
}

void CheckedCopy(Host& host, const std::string& what, const std::string& from,
                 const std::string& to) {
  const SystemStatus copied = host.CopyReplacing(from, to);
  if (!copied) FileStepFailed(host, what, "não foi possível copiar " + from + " para " + to, copied);
}

void CheckedMakeFolder(Host& host, const std::string& what, const std::string& path) {
  const SystemStatus made = host.MakeDirectory(path);
  // A failed creation is forgiven when the folder exists, so a repeated run gets through.
  if (!made && !host.DirectoryExists(path))
    FileStepFailed(host, what, "não foi possível criar a pasta " + path, made);
}

}  // namespace updater
