/*
 * Turns an argument list into one string: Flatten asks each argument for its written form, chosen
 * by the quoting rule it was built with.
 */
#include "host/command_line.h"

#include "host/path_parts.h"

namespace updater {

std::string CommandArgument::Written() const {
  switch (quoting_) {
    case Quoting::Always:
      return paths::Quoted(text_);
    case Quoting::WhenBlank:
      return text_.find_first_of(" \t") == std::string::npos ? text_ : paths::Quoted(text_);
    case Quoting::Never:
      return text_;
    case Quoting::PrefixQuoted:
      return prefix_ + paths::Quoted(text_);
  }
  // Reached only by a value outside the enum, since each named rule returns above.
  return text_;
}

std::string Flatten(const CommandLine& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += arguments[i].Written();
  }
  return line;
}

}  // namespace updater
