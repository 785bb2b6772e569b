/*
 * Follows gbak's verbose output to remember the object being restored, and words that object for a
 * Portuguese sentence. Take strips the prefix, tries the view line first, then looks up what
 * follows "restoring " in kObjectLines, where the first match wins. Lines must arrive in gbak's
 * order, because a column line names no table and borrows the one kept from an earlier line.
 */
#include "rehearsal/restored_object.h"

#include <cstddef>

#include "text/trim.h"

namespace updater {
namespace {

constexpr std::string_view kGbakPrefix = "gbak:";
constexpr std::string_view kRestoring = "restoring ";
constexpr std::string_view kTable = "table ";        // "table X is a view", after the table
constexpr std::string_view kIsAView = " is a view";
constexpr std::string_view kGeneratorValue = " value:";  // "restoring generator X value: 0"

// The objects of "restoring <what> <name>", a longer <what> before one it begins with.
struct ObjectLine {
  std::string_view what;
  ObjectKind kind;
};
constexpr ObjectLine kObjectLines[] = {
    {"data for table ", ObjectKind::TableData},
    {"table ", ObjectKind::Table},
    {"column ", ObjectKind::Column},
    {"stored procedure ", ObjectKind::Procedure},
    {"procedure ", ObjectKind::Procedure},
    {"trigger ", ObjectKind::Trigger},
    {"function ", ObjectKind::Function},
    {"package ", ObjectKind::Package},
    {"exception ", ObjectKind::Exception},
    {"generator ", ObjectKind::Generator},
    {"domain ", ObjectKind::Domain},
    {"index ", ObjectKind::Index},
};

// How a sentence names each kind, after "em" and after "de".
struct KindWords {
  ObjectKind kind;
  const char* in;
  const char* of;
};
constexpr KindWords kKindWords[] = {
    {ObjectKind::Table, "na tabela ", "da tabela "},
    {ObjectKind::TableData, "nos dados da tabela ", "dos dados da tabela "},
    {ObjectKind::Column, "na coluna ", "da coluna "},
    {ObjectKind::View, "na visão ", "da visão "},
    {ObjectKind::Procedure, "no procedimento ", "do procedimento "},
    {ObjectKind::Trigger, "no gatilho ", "do gatilho "},
    {ObjectKind::Function, "na função ", "da função "},
    {ObjectKind::Package, "no pacote ", "do pacote "},
    {ObjectKind::Exception, "na exceção ", "da exceção "},
    {ObjectKind::Generator, "no gerador ", "do gerador "},
    {ObjectKind::Domain, "no domínio ", "do domínio "},
    {ObjectKind::Index, "no índice ", "do índice "},
};

// Decides which objects Take also keeps in last_code_. A kind with compiled code left out here
// would leave the object before it standing there.
bool HasCode(ObjectKind kind) {
  return kind == ObjectKind::View || kind == ObjectKind::Procedure ||
         kind == ObjectKind::Trigger || kind == ObjectKind::Function ||
         kind == ObjectKind::Package;
}

std::string Named(const RestoredObject& object, bool of) {
  for (const KindWords& words : kKindWords)
    if (words.kind == object.kind) return (of ? words.of : words.in) + object.name;
  // Reached for kind None, which has no row in the table.
  return "";
}

}  // namespace

void RestoreProgress::Take(std::string_view line) {
  std::string text = Trim(std::string(line));
  // The second trim drops the indent after the prefix: "gbak:    restoring trigger X" must become
  // "restoring trigger X" for the tests below to match.
  if (text.starts_with(kGbakPrefix)) text = Trim(text.substr(kGbakPrefix.size()));
  // The size test comes first because "table is a view" (15 characters) passes both other tests by
  // sharing a blank, and 15 - 6 - 10 would wrap around.
  if (text.size() > kTable.size() + kIsAView.size() && text.starts_with(kTable) &&
      text.ends_with(kIsAView)) {
    const std::size_t length = text.size() - kTable.size() - kIsAView.size();
    // Replaces the Table entry that a "restoring table X" line for the same name may have left in
    // last_.
    last_ = {ObjectKind::View, Trim(text.substr(kTable.size(), length))};
    last_code_ = last_;
    return;
  }
  if (!text.starts_with(kRestoring)) return;
  const std::string_view rest = std::string_view(text).substr(kRestoring.size());
  for (const ObjectLine& object : kObjectLines) {
    if (!rest.starts_with(object.what)) continue;
    std::string name = Trim(std::string(rest.substr(object.what.size())));
    // "X value: 0" is cut to "X". Without the suffix rfind gives npos, and substr then keeps the
    // whole name.
    if (object.kind == ObjectKind::Generator) name = Trim(name.substr(0, name.rfind(kGeneratorValue)));
    // Kept apart from last_, which each column overwrites: after "table CLIENTE", the columns NOME
    // and then CIDADE still become CLIENTE.NOME and CLIENTE.CIDADE.
    if (object.kind == ObjectKind::Table || object.kind == ObjectKind::TableData) table_ = name;
    if (object.kind == ObjectKind::Column) name = table_ + "." + name;
    last_ = {object.kind, name};
    // An index or a table after procedure CALCULA moves last_ on, while last_code_ stays at
    // CALCULA.
    if (HasCode(object.kind)) last_code_ = last_;
    return;
  }
}

std::string InObject(const RestoredObject& object) { return Named(object, false); }
std::string OfObject(const RestoredObject& object) { return Named(object, true); }

}  // namespace updater
