// The passwords of the run, read from the [credentials] section of Updater.ini beside the
// program. Each value goes unquoted into the tools' command lines and into quoted strings of the
// files written for them, so only ASCII letters and digits are accepted, 64 at most. Values are
// never shown nor logged; the messages name the setting and the file only.
//
// The file is read as Windows reads profile files: section and key names in any letter case, a
// whole line after "=" as the value (no inline comments), and a file saved as UTF-16 (with its
// byte-order mark) read like one in ANSI or UTF-8.

#include "wizard/credentials_file.h"

#include "program_files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "firebird/option.h"
#include "run_context.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "text/ascii_case.h"
#include "text/text_codec.h"
#include "text/trim.h"

namespace updater {
namespace {

constexpr const char* kSection = "CREDENTIALS";  // compared in capitals
constexpr std::size_t kLongestValue = 64;

struct Setting {
  const char* key;
  std::string Credentials::*field;
  bool (Option::*needed_by)() const;  // what an option does that needs the setting
};

// The 2.1 server's password serves the backups of a migration and Firebird 3's first SYSDBA,
// which every option that changes the services sets; the others serve the configuration of a
// database on Firebird 3.
constexpr Setting kSettings[] = {
    {"LegacySysdbaPassword", &Credentials::LegacySysdbaPassword, &Option::ChangesServices},
    {"SysdbaPassword", &Credentials::SysdbaPassword, &Option::ConfiguresDatabase},
    {"AppAdminPassword", &Credentials::AppAdminPassword, &Option::ConfiguresDatabase},
    {"AppSubAdminPassword", &Credentials::AppSubAdminPassword, &Option::ConfiguresDatabase},
    {"AppUserPassword", &Credentials::AppUserPassword, &Option::ConfiguresDatabase},
};

bool Needs(Option option, const Setting& setting) { return (option.*setting.needed_by)(); }

bool IsAcceptedValue(const std::string& value) {
  if (value.empty() || value.size() > kLongestValue) return false;
  for (char c : value) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) return false;
  }
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));  // a CR before the LF goes with Trim
    start = end + 1;
  }
  return lines;
}

/// The file's text: UTF-16 after its byte-order mark, otherwise the bytes after a UTF-8 mark.
/// Keys and accepted values are ASCII, which ANSI and UTF-8 write alike.
std::string ProfileText(const std::string& bytes) {
  if (bytes.rfind("\xFF\xFE", 0) == 0) return codec::Utf16BytesToUtf8(bytes.substr(2), false);
  if (bytes.rfind("\xFE\xFF", 0) == 0) return codec::Utf16BytesToUtf8(bytes.substr(2), true);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  return bytes;
}

/// The `Key=Value` pairs of the [credentials] section, keys in capitals, blanks around keys and
/// values removed. The first line of a key counts, as in Windows' own reading of such files.
std::vector<std::pair<std::string, std::string>> ReadCredentialsSection(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> pairs;
  bool inside = false;
  for (const std::string& raw : SplitLines(ProfileText(bytes))) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      inside = UpperAscii(Trim(line.substr(1, line.size() - 2))) == kSection;
      continue;
    }
    std::size_t equals = line.find('=');
    if (!inside || equals == std::string::npos) continue;
    pairs.emplace_back(UpperAscii(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
  }
  return pairs;
}

std::string NeededList(Option option) {
  std::string list;
  for (const Setting& s : kSettings) {
    if (!Needs(option, s)) continue;
    list += (list.empty() ? "" : ", ") + std::string(s.key);
  }
  return list;
}

}  // namespace

void LoadCredentials(Context& ctx) {
  const std::optional<Option> chosen = Option::FromNumber(ctx.state.Option);
  if (!chosen) return;  // the option check has already ended such a run
  const Option option = *chosen;
  const std::string path = paths::FileIn(ctx.state.AppDir, kSettingsFileName);

  std::string bytes;
  try {
    bytes = ctx.host.ReadWholeFile(path);
  } catch (const Failure&) {
    throw Failure::Base("Não foi possível ler o arquivo de configuração " + path +
                        ". Ele deve conter, na seção [credentials], as configurações: " +
                        NeededList(option) + ".");
  }

  const auto pairs = ReadCredentialsSection(bytes);
  for (const Setting& s : kSettings) {
    const std::string* value = nullptr;
    for (const auto& [key, v] : pairs) {
      if (key == UpperAscii(s.key)) {
        value = &v;
        break;
      }
    }
    if (value && IsAcceptedValue(*value)) {
      ctx.credentials.*s.field = *value;
    } else if (Needs(option, s)) {
      throw Failure::Base("Configuração " + std::string(s.key) + " ausente ou inválida em " +
                          path + " (seção [credentials]): use somente letras e dígitos.");
    }
  }
  // The run ends by proving that SYSDBA is refused with Firebird's built-in password: a
  // SysdbaPassword that is that password would fail the night at its very end. The legacy login
  // reads only the first 8 characters, so a password that begins like it is the same there.
  if (option.ConfiguresDatabase() && ctx.credentials.SysdbaPassword.starts_with("masterke")) {
    throw Failure::Base("Configuração SysdbaPassword inválida em " + path +
                        " (seção [credentials]): não use a senha padrão do Firebird, masterkey.");
  }
}

}  // namespace updater
