#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/system_status.h"

namespace updater {

/// What a registry read under HKEY_LOCAL_MACHINE found.
struct RegistryValue {
  enum class Kind {
    KeyAbsent,  // the key is missing or cannot be opened with KEY_ALL_ACCESS
    Text,       // REG_SZ / REG_EXPAND_SZ up to the first NUL (unexpanded); a missing value gives ""
    NotText,    // the value exists with another type
  };
  Kind kind = Kind::KeyAbsent;
  std::string text;
};

/// The FILEVERSION of a version resource: most significant half first (1.2.3.4).
struct FileVersion {
  std::uint16_t parts[4] = {0, 0, 0, 0};
};

/// The program's surroundings: its command line and file, the environment variables, the
/// registry (HKEY_LOCAL_MACHINE, read only) and the system's messages. Texts are UTF-8.
class Environment {
 public:
  virtual ~Environment() = default;

  /// The command-line arguments after the program name: blanks and control characters separate
  /// them, and a stretch between double quotes may hold those and loses its quotes
  /// (SplitCommandLine, host/command_line_split.h).
  virtual std::vector<std::string> Arguments() = 0;
  /// Full path of the running program file.
  virtual std::string ProgramPath() = 0;
  /// The value of an environment variable; nullopt when it does not exist.
  virtual std::optional<std::string> EnvironmentVariable(const std::string& name) = 0;
  /// Reads the file version of the file's version resource.
  virtual SystemStatus ReadFileVersion(const std::string& path, FileVersion* version) = 0;
  /// The system's message text for an error code (default language); "" for an unknown code.
  virtual std::string SystemMessage(std::uint32_t code) = 0;

  virtual RegistryValue ReadRegistryText(const std::string& key, const std::string& value) = 0;
};

}  // namespace updater
