// The IBEScript command file that extracts the metadata of the Firebird 2.1 database: one line
// of IBEBlock text, written in the ANSI code page without a mark.

#include <string>

#include "host/secret_files.h"
#include "firebird/metadata_command_file.h"
#include "firebird/firebird_kits.h"
#include "program_files.h"
#include "text/sql_text.h"
#include "text/text_lines.h"

namespace updater {
namespace {

// What follows every fragment of the line. Inside the script's quoted strings the blanks become
// part of those strings, which IBEScript accepts.
constexpr const char kBlankRun[] = "    ";

std::string CommandLineText(const RunState& state, const Credentials& credentials,
                            const std::string& output_name) {
  // Every value goes into a single-quoted string of the script; a quote inside it is doubled so
  // that the string, and the script around it, stay as written (a folder such as C:\D'Avila).
  // The database as IBEScript's connection string wants it: the 2.1 endpoint followed by the
  // quoted path, all of it between the double quotes of DBName.
  const std::string database = DoubledQuotes(
      CommandArgument::Prefixed(kits::kFirebird21Endpoint, state.DatabaseName).Written());
  const std::string client_library =
      DoubledQuotes(kits::Firebird21ClientLibrary(state.InstallRoot));
  const std::string app_dir = DoubledQuotes(state.AppDir);
  const std::string password = DoubledQuotes(credentials.LegacySysdbaPassword);
  const std::string output = DoubledQuotes(output_name);

  const std::string fragments[] = {
      "execute ibeblock",
      "as",
      "begin",
      "cbb = 'execute ibeblock (",
      "LogLine variant) as",
      "begin",
      "ibec_progress(LogLine);",
      "end';",
      "DB = ibec_CreateConnection(__ctInterBase,",
      "'DBName=\"" + database + "\";",
      "ClientLib=\"" + client_library + "\";",
      "User=SYSDBA; Password=" + password + "; Names=NONE; SqlDialect=3');",
      "try",
      "ibec_ExtractMetadata(DB, '" + app_dir + "\\" + output + "',",
      "'SeparateComputedBy;",
      "ExcludeIBE;",
      "ExcludeTMP;",
      "DateFormat=YYYY-MM-DD;",
      "DateTimeFormat=YYYY-MM-DD HH:NN:SS;",
      "DataTables=NONE',",
      "cbb);",
      "finally",
      "ibec_CloseConnection(DB);",
      "end;",
      "end;",
  };
  std::string line;
  for (const std::string& fragment : fragments) line += fragment + kBlankRun;
  return line;
}

}  // namespace

SecretFile TFuncoes::BuildScriptExtractMetadata(Context& ctx, const std::string& AOutputName) {
  SecretFile file(ctx.secret_files, ctx.state.ToolFile(kCommandFilePrefix + AOutputName));
  TextLines command_file;  // ANSI whatever the scripts' encoding (RunState::ScriptEncoding)
  command_file.Add(CommandLineText(ctx.state, ctx.credentials, AOutputName));
  file.Save(command_file);
  return file;
}

}  // namespace updater
