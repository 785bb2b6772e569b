#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/system_result.h"

namespace updater {

/// How a child's output is read: as the text of a console program (the OEM code page), or as
/// UTF-8 (a tool told to answer in it, such as isql after SET NAMES UTF8).
enum class ChildOutputCode { Oem, Utf8 };

/// A started child process and the read end of the one pipe that is its standard output and
/// standard error. Destroying it closes the pipe and the process's handles; a child that still
/// runs then goes on running.
class ChildProcess {
 public:
  /// The most bytes one read takes from the pipe; each read that delivers bytes is one chunk.
  static constexpr std::size_t kMostBytesPerRead = 255;
  /// What one read may take of output that the program reads for itself and neither shows nor
  /// logs (its own looks at a database, whose answers may run to many megabytes).
  static constexpr std::size_t kMostBytesPerBulkRead = 64 * 1024;

  virtual ~ChildProcess() = default;
  /// Waits for the child's next write and gives the bytes one read delivers (at most
  /// kMostBytesPerRead) up to their first zero byte (so a chunk may be ""): with
  /// ChildOutputCode::Oem converted from the OEM to the ANSI code page and decoded as UTF-8;
  /// with ChildOutputCode::Utf8 as they are, so that a chunk may end inside a UTF-8 sequence
  /// (the caller joins them before it decodes). nullopt once the output has ended: a read
  /// failed (at the end of the pipe, once every writer is gone) or delivered no bytes. The
  /// chunk of a read that failed after delivering bytes still comes, and the end after it.
  std::optional<std::string> ReadChunk() { return ReadUpTo(kMostBytesPerRead); }
  /// The same with reads of at most `most` bytes.
  virtual std::optional<std::string> ReadUpTo(std::size_t most) = 0;
  /// The system's code of the read that ended the output (0 when it succeeded with no bytes).
  /// Meaningful once ReadChunk has given nullopt.
  virtual std::uint32_t EndCode() const = 0;
  /// Waits without a time limit until the process has ended and gives its exit code.
  virtual std::uint32_t Wait() = 0;
};

/// Why a child could not be started: the step that failed and the system's code for it.
struct ChildStartFailure {
  enum class Step { Pipe, Process };
  Step step = Step::Process;
  std::uint32_t code = 0;
};

/// The running child, or why there is none.
using ChildStart = SystemResult<std::unique_ptr<ChildProcess>, ChildStartFailure>;

}  // namespace updater
