/*
 * Builds the Portuguese text shown to the technician, and touches the disk only through Host, to
 * look and to read. UnreadableJournalReport joins three parts in order: the reason, what
 * HeaderLines learns, and the manual steps. The header is a file apart from the journal, so it may
 * still name the database when the journal cannot be read; only then does FolderLines list the
 * folder. The rename command is only worded here, never run, and NextStartLine shares it.
 */
#include "recovery/unreadable_journal.h"

#include "recovery/journal_header.h"
#include "firebird/migration_files.h"
#include "recovery/run_journal.h"
#include "host/host.h"
#include "host/path_parts.h"
#include "host/time_stamp.h"
#include "text/size_text.h"

namespace updater {
namespace {

std::string SizeAndTime(Host& host, const std::string& path) {
  const SystemResult<FileIdentity> identity = host.IdentifyFile(path);
  // The size and the time come from one identification of the file; when that fails, the size
  // alone is tried, so a file that exists still gets a line.
  if (identity)
    return BytesText(identity->size) + ", gravado em " + DateAndTime(identity->written);
  const std::optional<std::uint64_t> size = host.FileSize(path);
  return size ? BytesText(*size) : "tamanho desconhecido";
}

/// The files of the database's folder that tell where a migration got to.
/// When the run began, as the reports write a moment.
std::string StartText(const std::string& stamp) {
  LocalTime t;
  // A stamp that does not parse is shown as it stands, so the report still says which run it was.
  return ParseFileNameStamp(stamp, &t) ? DateAndTime(t) : stamp;
}

std::vector<std::string> FolderLines(Host& host, const JournalHeader& header) {
  const std::string folder = paths::FolderPart(header.database);
  const std::string name = paths::FileNamePart(header.database);
  std::vector<std::string> names = {name, kSavedPrefix + name, kFirebird3Prefix + name};
  for (const std::string& failed : host.FilesMatching(folder, "FALHA_*")) names.push_back(failed);
  std::vector<std::string> lines = {"A execução interrompida, iniciada em " + StartText(header.started) +
                                    " (opção " + std::to_string(header.option) +
                                    "), migrava o banco de dados " + header.database + ". Na pasta " +
                                    folder + ":"};
  for (const std::string& file : names) {
    const std::string path = paths::FileIn(folder, file);
    // The first three names are candidates built from the database's name, so each is checked on
    // disk before it is listed.
    if (host.FileExists(path)) lines.push_back("  " + file + ": " + SizeAndTime(host, path));
  }
  // The heading is already in `lines`, so a size of 1 means that no candidate was found; with two
  // files found the size is 3.
  if (lines.size() == 1)
    lines.push_back("  nenhum dos arquivos " + name + ", " + kSavedPrefix + name + ", " +
                    kFirebird3Prefix + name + " ou FALHA_*.");
  return lines;
}

std::vector<std::string> HeaderLines(Host& host, const std::string& app_dir) {
  const std::string path = JournalHeaderPath(app_dir);
  const std::string cannot_tell = "Não é possível saber qual banco de dados a execução migrava: ";
  if (!host.FileExists(path)) return {cannot_tell + "o arquivo " + path + " não existe."};
  HeaderReading reading;
  try {
    reading = ReadJournalHeaderText(host.ReadWholeFile(path));
  } catch (const std::exception&) {
    // When the read throws, `reading` keeps its initial state with no header, and this reason ends
    // up in the message below.
    reading.unreadable = "não foi possível lê-lo";
  }
  if (!reading.header)
    return {cannot_tell + "o arquivo " + path + " está ilegível (" + reading.unreadable + ")."};
  // A run without a database has no folder to list, so the answer ends here.
  if (reading.header->database.empty())
    return {"A execução interrompida, iniciada em " + StartText(reading.header->started) + " (opção " +
            std::to_string(reading.header->option) + "), não migrava banco de dados."};
  return FolderLines(host, *reading.header);
}

}  // namespace

std::string UnblockingRename(const std::string& app_dir, const LocalTime& now) {
  // `ren` takes a full path first but only a bare name second, so the renamed file stays in the
  // journal's folder. The stamp keeps names from different moments apart.
  return "ren \"" + JournalPath(app_dir) + "\" \"Updater-recuperacao-" + FileNameStamp(now) +
         ".dat\"";
}

std::vector<std::string> UnreadableJournalReport(Host& host, const std::string& app_dir,
                                                 const std::string& why) {
  std::vector<std::string> lines = {"O diário de recuperação " + JournalPath(app_dir) +
                                    " está ilegível (" + why + "); nada foi desfeito."};
  for (std::string& line : HeaderLines(host, app_dir)) lines.push_back(std::move(line));
  lines.push_back(
      "Faça à mão: com a ajuda do suporte, compare esses arquivos antes de mover qualquer um "
      "deles e confira os serviços do Firebird. Com o site em ordem, renomeie o diário para que "
      "o Updater comece normalmente: " +
      UnblockingRename(app_dir, host.Now()) + ".");
  return lines;
}

std::string NextStartLine(const std::string& app_dir, const LocalTime& now) {
  return "Feito isso, execute o Updater novamente: ele confere o site outra vez e termina o que "
         "faltar. Se o site já foi posto em ordem de outro modo, renomeie o diário para que o "
         "Updater comece normalmente: " +
         UnblockingRename(app_dir, now) + ".";
}

}  // namespace updater
