/*
 * Creates, finds and deletes the rehearsal's work folder through Host. Preparation asks about the
 * file system and the free space before it writes, then makes the folder and its marker. That
 * marker is what the later cleanup looks for, so a folder without one is never deleted there.
 * Failures come back as Portuguese sentences, and an empty string means success.
 */
#include "rehearsal/work_folder.h"

#include <optional>

#include "host/host.h"
#include "host/path_parts.h"
#include "host/run_log.h"
#include "host/system_text.h"
#include "text/ascii_case.h"
#include "text/size_text.h"

namespace updater {
namespace {

/// Whether a file system caps a file at 4 GB (FAT, FAT32) or is one that the night's copies
/// should not live on (exFAT keeps no file numbers, and a stick formatted so travels).
bool CapsFiles(const std::string& format) {
  const std::string upper = UpperAscii(format);
  return upper == "FAT" || upper == "FAT12" || upper == "FAT16" || upper == "FAT32" ||
         upper == "EXFAT";
}

std::string Parent(const std::string& folder) {
  const std::size_t slash = folder.find_last_of('\\');
  return slash == std::string::npos ? folder : folder.substr(0, slash);
}

}  // namespace

std::string PrepareWorkFolder(Host& host, const RehearsalPaths& paths, const WorkFolderNeeds& needs) {
  // The work folder does not exist yet, so the volume is asked about through the folder that will
  // hold it.
  const std::string beside = Parent(paths.work);
  const SystemResult<std::string> format = host.VolumeFormat(beside);
  if (!format)
    return "Não foi possível saber o sistema de arquivos do volume de " + beside + " (" +
           SystemWords(host, format.error().code) + ").";
  if (CapsFiles(*format))
    return "O volume do banco de dados está formatado em " + *format +
           ", que não guarda arquivos acima de 4 GB nem protege as cópias dos dados do cliente: "
           "o ensaio precisa de um volume NTFS, como o da migração.";
  const std::optional<Volume> volume = host.VolumeSpace(beside);
  if (!volume)
    return "Não foi possível saber o espaço livre do volume de " + beside + ".";
  // With a database of 2 GB and a kit of 100 MB the need is 6 GB and 100 MB; exactly that much
  // free space is enough.
  if (volume->free_bytes < needs.Total())
    return "O ensaio precisa de " + BytesText(needs.Total()) + " livres em " + volume->root +
           " (uma cópia do banco no 2.1, um backup, uma cópia no Firebird 3 e o kit de " +
           BytesText(needs.kit) + ") e há " + BytesText(volume->free_bytes) + ".";
  if (const SystemStatus made = host.MakeDirectory(paths.work); !made)
    return "Não foi possível criar a pasta " + paths.work + " (" + SystemWords(host, made.code) + ").";
  // A folder left without its marker would be invisible to LeftRehearsalFolders, so it is removed
  // at once. That removal's result is ignored, and the caller is told of the marker's failure.
  if (const SystemStatus marked = host.CreateEmptyFile(paths.marker); !marked) {
    (void)host.RemoveFolderTree(paths.work);
    return "Não foi possível criar o arquivo " + paths.marker + " (" + SystemWords(host, marked.code) +
           ").";
  }
  return "";
}

// The failure sentence asks the user to delete the folder by hand, because it holds copies of
// customer data.
std::string RemoveWorkFolder(Host& host, const std::string& folder) {
  if (const SystemStatus removed = host.RemoveFolderTree(folder); !removed)
    return "A pasta do ensaio " + folder + " não foi apagada (" + SystemWords(host, removed.code) +
           ") e guarda cópias dos dados do cliente: apague-a.";
  return "";
}

std::vector<std::string> LeftRehearsalFolders(Host& host, const std::string& database_dir) {
  std::vector<std::string> left;
  // Without a database folder there is no place to search, and the result is empty.
  if (database_dir.empty()) return left;
  for (const std::string& name :
       host.FoldersMatching(database_dir, std::string(kWorkFolderPrefix) + "*")) {
    const std::string folder = paths::FileIn(database_dir, name);
    // The name pattern alone is not enough: a user's own "Ensaio-" folder without the marker is
    // left out, and so survives RemoveLeftRehearsals.
    if (host.FileExists(paths::FileIn(folder, kWorkFolderMarker))) left.push_back(folder);
  }
  return left;
}

void RemoveLeftRehearsals(Host& host, RunLog& log, const std::string& database_dir) {
  for (const std::string& folder : LeftRehearsalFolders(host, database_dir)) {
    // A folder that cannot be deleted is logged and the loop goes on, so one failure neither stops
    // the start nor keeps the other folders.
    if (const std::string stayed = RemoveWorkFolder(host, folder); !stayed.empty())
      log.Add("Pasta de um ensaio interrompido: " + stayed);
    else
      log.Add("Pasta de um ensaio interrompido apagada: " + folder);
  }
}

}  // namespace updater
