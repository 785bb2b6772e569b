/*
 * Carries out one run: checks the arguments, reads both scripts into memory, compares them, writes
 * the script and collects the messages. Nothing is printed here; the texts and the exit status go
 * back in one ProgramResult that the steps add to. Both inputs are read in full before the output
 * is opened, because opening it for writing empties the file.
 */
#include "program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "missing_statements.h"
#include "recreation_script.h"
#include "script_reader.h"
#include "statement_form.h"

namespace zuzudu {
namespace {

constexpr const char* kUsage =
    "Uso: ZuZudu.exe ORIGINAL MODIFICADO SAÍDA\n"
    "Compara dois scripts de metadata do Firebird e grava em SAÍDA um script SQL que recria os\n"
    "índices de ORIGINAL que faltam em MODIFICADO.\n";

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

/// The whole content of a file, or nothing with `error` set to the system's reason.
std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
  // Binary mode keeps CR LF and the code page 1252 bytes as they are; text mode on Windows would
  // translate line ends.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string content;
  char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, count);
  // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
  bool failed = std::ferror(file);
  // Saved before fclose, which may change errno.
  int read_errno = errno;
  std::fclose(file);
  if (failed) {
    error = std::strerror(read_errno);
    return std::nullopt;
  }
  return content;
}

/// Creates or replaces the file with `content`; false with `error` set when that fails.
bool WriteFile(const std::string& path, const std::string& content, std::string& error) {
  // Binary again, or Windows would turn each CR LF of the script into CR CR LF. An existing file
  // is emptied at this point, so a later failure can leave a partial one, which is for the caller
  // to remove.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  int write_errno = errno;
  // Buffered data may reach the disk only in fclose, so a full disk can show up here first. When
  // fwrite has already failed, its reason is kept.
  if (std::fclose(file) != 0 && written) {
    written = false;
    write_errno = errno;
  }
  if (!written) error = std::strerror(write_errno);
  return written;
}

/// The leading plain words of a statement (at most three), to name it in a message without
/// showing its names in quotes or its literals.
std::string LeadingWords(const Statement& statement) {
  std::string words;
  int count = 0;
  for (const Token& token : Tokenize(statement.text)) {
    // "CREATE PROCEDURE P AS ..." gives "CREATE PROCEDURE P"; a quoted name or a literal ends the
    // words sooner.
    if (token.kind != Token::Kind::Word || count == 3) break;
    words += (count++ ? " " : "") + token.value;
  }
  return words;
}

/// Reads one metadata script; nothing, with the message in `result.err`, when it cannot be read.
std::optional<std::vector<Statement>> ReadScript(const std::string& path, ProgramResult& result) {
  std::string error;
  std::optional<std::string> content = ReadFile(path, error);
  if (!content) {
    result.err += "ZuZudu: não foi possível ler o arquivo " + Quoted(path) + ": " + error + "\n";
    return std::nullopt;
  }
  ReadResult read = ReadStatements(*content);
  if (!read.error.empty()) {
    result.err += "ZuZudu: o arquivo " + Quoted(path) + " não é um script SQL completo: " +
                  read.error + "\n";
    return std::nullopt;
  }
  return std::move(read.statements);
}

}  // namespace

ProgramResult RunProgram(int argc, const char* const* argv) {
  ProgramResult result;
  // argv[0] is the program's name, so three arguments make 4. No output path is known yet, so
  // nothing is removed.
  if (argc != 4) {
    result.err = kUsage;
    result.exit_status = kWrongUsage;
    return result;
  }
  const std::string original_path = argv[1];
  const std::string modified_path = argv[2];
  const std::string output_path = argv[3];

  // Returns a copy of `result`, so the message has to be added before the call.
  auto fail = [&]() {
    if (output_path != original_path && output_path != modified_path)
      std::remove(output_path.c_str());
    result.exit_status = kFailed;
    return result;
  };

  std::optional<std::vector<Statement>> original = ReadScript(original_path, result);
  if (!original) return fail();
  std::optional<std::vector<Statement>> modified = ReadScript(modified_path, result);
  if (!modified) return fail();
  // Without this check an empty original would count as having nothing missing and the run would
  // succeed. An empty modified script is accepted: then all index statements of the original are
  // missing.
  if (original->empty()) {
    result.err += "ZuZudu: o arquivo " + Quoted(original_path) +
                  " não contém nenhum comando SQL; não há metadata original a comparar.\n";
    return fail();
  }

  MissingStatements missing = FindMissingStatements(*original, *modified);
  std::string error;
  if (!WriteFile(output_path, RecreationScript(missing.index_statements, missing.sql_dialect),
                 error)) {
    result.err += "ZuZudu: não foi possível gravar o arquivo " + Quoted(output_path) + ": " +
                  error + "\n";
    return fail();
  }

  // These are warnings on standard output; the exit status stays that of success.
  for (const Statement& statement : missing.other_statements)
    result.out += "ZuZudu: aviso: o metadata modificado não tem um comando " +
                  LeadingWords(statement) + " do original; ele não é de índice e não foi recriado.\n";
  // Counts statements, not indices: an inactive index with a description gives 3, for its CREATE,
  // ALTER and COMMENT.
  size_t count = missing.index_statements.size();
  if (count == 0)
    result.out += "ZuZudu: nenhum índice a recriar; " + Quoted(output_path) +
                  " gravado sem comandos.\n";
  else
    result.out += "ZuZudu: " + std::to_string(count) + " comando(s) de índice gravado(s) em " +
                  Quoted(output_path) + ".\n";
  result.exit_status = kSucceeded;
  return result;
}

}  // namespace zuzudu
