/*
 * Turns an object kind into the Portuguese words of the report, from one table that holds the
 * noun, its article and its gender. The public functions all look the kind up there, so a kind
 * without a row counts as no object: it gets an empty phrase, and RecompileFailures never adds it
 * to a failure's dependents.
 */
#include "rehearsal/object_phrases.h"

namespace updater {
namespace {

struct KindPhrase {
  ObjectKind kind;
  const char* noun;  // with its article
  bool feminine;
};
// Each noun has to begin with a lower-case ASCII letter, because RecompileFailureSentence
// capitalises the first byte by arithmetic: "a visão" becomes "A visão".
constexpr KindPhrase kPhrases[] = {
    {ObjectKind::Table, "a tabela", true},
    {ObjectKind::View, "a visão", true},
    {ObjectKind::Procedure, "o procedimento", false},
    {ObjectKind::Trigger, "o gatilho", false},
    {ObjectKind::Domain, "o domínio", false},
    {ObjectKind::Exception, "a exceção", true},
    {ObjectKind::Generator, "o gerador", false},
    {ObjectKind::Index, "o índice", false},
    {ObjectKind::Function, "a função", true},
    {ObjectKind::ExternalFunction, "a função externa", true},
    {ObjectKind::Filter, "o filtro", false},
    {ObjectKind::Package, "o pacote", false},
    {ObjectKind::Role, "o papel", false},
    {ObjectKind::Collation, "a collation", true},
    {ObjectKind::CharacterSet, "o conjunto de caracteres", false},
};

const KindPhrase* PhraseOf(ObjectKind kind) {
  for (const KindPhrase& phrase : kPhrases)
    if (phrase.kind == kind) return &phrase;
  return nullptr;
}

}  // namespace

bool IsObjectKind(ObjectKind kind) { return PhraseOf(kind) != nullptr; }

std::string ObjectPhrase(ObjectKind kind, const std::string& name) {
  const KindPhrase* phrase = PhraseOf(kind);
  return phrase ? std::string(phrase->noun) + " " + name : std::string();
}

// A kind without a row gets the masculine form.
const char* OfIt(ObjectKind kind) {
  const KindPhrase* phrase = PhraseOf(kind);
  return phrase && phrase->feminine ? "dela" : "dele";
}

}  // namespace updater
