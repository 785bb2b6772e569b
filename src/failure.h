#pragma once

#include <stdexcept>
#include <string>

namespace updater {

/// The one failure kind of the program. The system raises its own failures with the kind name
/// "Exception"; failures that come from a platform facility (a file that cannot be created, an
/// operating-system error, a damaged zip package, the console) carry a kind name of their own.
/// The driver reports every failure as kind name, ": ", message.
class Failure : public std::runtime_error {
 public:
  Failure(std::string kind, std::string message)
      : std::runtime_error(message), kind_(std::move(kind)), message_(std::move(message)) {}

  /// A failure of the base kind, with one of the system's own messages.
  static Failure Base(std::string message) { return Failure("Exception", std::move(message)); }

  const std::string& kind() const { return kind_; }
  const std::string& message() const { return message_; }
  /// The text the driver shows and logs: kind name, ": ", message; a failure without a kind
  /// name (the interruption) is its message alone.
  std::string report() const { return kind_.empty() ? message_ : kind_ + ": " + message_; }

 private:
  std::string kind_;
  std::string message_;
};

/// The technician interrupted the run (Ctrl+C, Ctrl+Break) while its steps ran: the run stops
/// where it is and ends through the failure path, its report this message alone.
class RunInterrupted : public Failure {
 public:
  RunInterrupted() : Failure("", kRunInterruptedText) {}
  static constexpr const char kRunInterruptedText[] = "Execução interrompida.";
};

// Kind names of the platform facilities.
inline constexpr const char* kFileCreateErrorKind = "EFCreateError";
inline constexpr const char* kFileOpenErrorKind = "EFOpenError";
inline constexpr const char* kFileWriteErrorKind = "EWriteError";
inline constexpr const char* kOsErrorKind = "EOSError";
inline constexpr const char* kRegistryErrorKind = "ERegistryException";
inline constexpr const char* kZipErrorKind = "EZipException";
inline constexpr const char* kConsoleErrorKind = "EInOutError";

}  // namespace updater
