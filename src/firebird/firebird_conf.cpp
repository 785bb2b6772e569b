#include "firebird/firebird_conf.h"

#include <cstddef>

#include "text/ascii_case.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

/// The line without its comment and outer blanks; a `#` between double quotes is text.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return Trim(line.substr(0, i));
  }
  return Trim(line);
}

std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return value.substr(1, value.size() - 2);
  return value;
}

bool IsIncludeLine(const std::string& line) {
  return line.size() > 7 && EqualsIgnoringAsciiCase(line.substr(0, 7), "include") &&
         IsTrimmed(line[7]);
}

std::vector<std::string> CleanLines(std::string_view text) {
  TextLines lines;
  lines.SetText(std::string(text));
  std::vector<std::string> clean;
  for (const std::string& line : lines.lines()) clean.push_back(WithoutComment(line));
  return clean;
}

}  // namespace

ConfSettings ConfSettings::Parse(std::string_view text) {
  ConfSettings settings;
  for (const std::string& line : CleanLines(text)) {
    if (IsIncludeLine(line)) {
      settings.lines_.push_back({true, "", ""});
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    settings.lines_.push_back(
        {false, Trim(line.substr(0, equals)), Unquoted(Trim(line.substr(equals + 1)))});
  }
  return settings;
}

ConfSettings ConfSettings::AliasBlock(std::string_view text, std::string_view placeholder) {
  ConfSettings block;
  block.found_ = false;
  // The placeholder may begin with "#": it is marked before the comments go.
  constexpr char kMark = '\x7f';
  std::string marked(text);
  for (std::size_t at; !placeholder.empty() && (at = marked.find(placeholder)) != std::string::npos;)
    marked.replace(at, placeholder.size(), 1, kMark);
  const std::vector<std::string> lines = CleanLines(marked);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t equals = lines[i].find('=');
    if (equals == std::string::npos || lines[i].find(kMark, equals) == std::string::npos)
      continue;
    block.found_ = true;
    const std::string value = Trim(lines[i].substr(equals + 1));
    const std::size_t brace = value.find('{');
    block.alias_ = Trim(lines[i].substr(0, equals));
    // The block opens after the value, on its line or the next one that is not blank, and may
    // close on the same line.
    std::string rest = brace == std::string::npos ? "" : value.substr(brace);
    for (std::size_t at = i + 1; at < lines.size(); ++at) rest += "\n" + lines[at];
    const std::size_t open = rest.find_first_not_of(" \t\n");
    std::string inside;
    if (open != std::string::npos && rest[open] == '{') {
      const std::size_t close = rest.find('}', open);
      inside = rest.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    ConfSettings parsed = Parse(inside);
    block.lines_ = std::move(parsed.lines_);
    for (Line& line : block.lines_)
      for (std::size_t mark; (mark = line.value.find(kMark)) != std::string::npos;)
        line.value.replace(mark, 1, placeholder);
    return block;
  }
  return block;
}

ConfSetting ConfSettings::Get(std::string_view name) const {
  bool after_include = false;
  for (const Line& line : lines_) {
    if (line.include) {
      after_include = true;
      continue;
    }
    if (!EqualsIgnoringAsciiCase(line.name, name)) continue;
    const bool macro = line.value.find("$(") != std::string::npos;
    return {after_include || macro ? ConfSetting::State::NotRead : ConfSetting::State::Read,
            line.value};
  }
  // An included file may set what this one does not.
  return {after_include ? ConfSetting::State::NotRead : ConfSetting::State::Absent, ""};
}

std::vector<std::string> PluginList(std::string_view value) {
  std::vector<std::string> plugins;
  std::string current;
  for (const char c : value) {
    if (c == ',' || c == ';' || IsTrimmed(c)) {
      if (!current.empty()) plugins.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) plugins.push_back(current);
  return plugins;
}

}  // namespace updater
