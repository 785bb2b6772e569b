#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace updater {

/// A moment on the local clock.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/// The console the technician works at, and the clock. Texts are UTF-8.
class Console {
 public:
  virtual ~Console() = default;

  /// Writes `text` and a line end. Raises the console failure when the write fails.
  virtual void WriteLine(const std::string& text) = 0;
  /// Reads one whole line without its line end, and nothing past it; "" at the end of input.
  /// Raises the console failure when the system reports the read as failed for another reason.
  virtual std::string ReadLine() = 0;
  /// The title of the console window; nullopt when the program has no console.
  virtual std::optional<std::string> WindowTitle() = 0;
  /// Sets the title of the console window (nothing without a console).
  virtual void ShowWindowTitle(const std::string& title) = 0;

  virtual LocalTime Now() = 0;
  /// The user's regional date and time separators, as they were when the program started.
  virtual std::string DateSeparator() = 0;
  virtual std::string TimeSeparator() = 0;
  virtual void Sleep(unsigned milliseconds) = 0;
  /// A steady clock in milliseconds, for elapsed times (GetTickCount64).
  virtual std::uint64_t Milliseconds() = 0;
};

}  // namespace updater
