#pragma once

// The command lines the program hands to the system for its child processes, built as lists of
// arguments. Each argument carries the rule that writes it, and Flatten joins them with one
// blank. Nothing is escaped: the tools read a double quote as the start or the end of a quoted
// stretch, and no path or word the program passes holds one (a Windows path cannot).

#include <string>
#include <vector>

namespace updater {

class CommandArgument {
 public:
  /// Between double quotes.
  static CommandArgument Quoted(std::string text) {
    return {Quoting::Always, "", std::move(text)};
  }
  /// Between double quotes when it holds a blank or a tab.
  static CommandArgument Path(std::string text) {
    return {Quoting::WhenBlank, "", std::move(text)};
  }
  /// As it is.
  static CommandArgument Word(std::string text) { return {Quoting::Never, "", std::move(text)}; }
  /// `prefix` as it is, then `text` between double quotes, as one argument.
  static CommandArgument Prefixed(std::string prefix, std::string text) {
    return {Quoting::PrefixQuoted, std::move(prefix), std::move(text)};
  }

  /// The argument as the command line carries it.
  std::string Written() const;
  /// The argument's own text, without the quotes or the prefix its rule writes.
  const std::string& Text() const { return text_; }
  /// What is written before the text (a server endpoint); "" for the other rules.
  const std::string& Prefix() const { return prefix_; }

 private:
  enum class Quoting {
    Always,        // "C:\Firebird\gbak.exe", "C:\Dados\BANCO.FDB": between double quotes
    WhenBlank,     // a script path: between double quotes only when it holds a blank or a tab,
                   // which would split it (isql would read no script)
    Never,         // options, passwords, service names, aliases: as they are
    PrefixQuoted,  // a server endpoint and a database: 127.0.0.1/3052:"C:\Dados\BANCO.FDB"
  };

  CommandArgument(Quoting quoting, std::string prefix, std::string text)
      : quoting_(quoting), prefix_(std::move(prefix)), text_(std::move(text)) {}
  Quoting quoting_;
  std::string prefix_;
  std::string text_;
};

using CommandLine = std::vector<CommandArgument>;

/// The arguments, each written by its rule, joined by one blank.
std::string Flatten(const CommandLine& arguments);

}  // namespace updater
