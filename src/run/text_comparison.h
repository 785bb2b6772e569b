#pragma once

// The comparison of what the restore on Firebird 3 wrote with what it read: every text that
// step 51 converts, and every generator, which the record counts cannot see. Each text must be
// what it has to become (its bytes, or their conversion when a switch converted its class);
// the values of a column are compared as a whole, through their order-free digests.

#include <cstdint>
#include <string>
#include <vector>

#include "firebird/gbak_output.h"
#include "run/text_classes.h"
#include "firebird/text_look.h"

namespace updater {

struct ContentComparison {
  std::vector<std::string> differences;  // "Texto alterado: ...", "Valores alterados: ...", ...
  std::uint64_t metadata_texts = 0;
  std::uint64_t values = 0;
  std::uint64_t columns = 0;
  std::uint64_t generators = 0;
};

/// `before`: the look at the 2.1 database that the backup carries; `switches`: what step 51's
/// restore did; `after`: the look at the restored database; `backup` and `restore`: the gbak
/// listings, for the generators.
ContentComparison CompareContent(const TextLook& before, const RestoreSwitches& switches,
                                 const TextLook& after, const GbakOutput& backup,
                                 const GbakOutput& restore);

/// "Conferência: <M> textos dos metadados, <V> valores de <C> colunas UNICODE_FSS e <G>
/// geradores iguais no Firebird 2.1 e no Firebird 3."
std::string ContentAgreement(const ContentComparison& comparison);

}  // namespace updater
