#pragma once

// What a run proved, for the summary at its end: each check that passed leaves its counts here.

#include <cstdint>
#include <optional>

namespace updater {

struct RunProofs {
  /// When the first step began (the host's milliseconds).
  std::optional<std::uint64_t> first_step_ms;

  /// Step 51's restore against the backup it read; `listed` false when gbak listed no table
  /// (then only its exit status was looked at).
  struct Data {
    bool listed = false;
    std::uint64_t tables = 0, records = 0, indices = 0;
  };
  std::optional<Data> data;

  /// The texts, values and generators compared after step 51.
  struct Texts {
    std::uint64_t metadata = 0, values = 0, generators = 0;
  };
  std::optional<Texts> texts;

  /// The four logins got in through the Firebird 3 kit's client.
  bool logins = false;
  /// What the 2.1 kit's client found, when it was tried.
  enum class LegacyClient { NotTried, GetsIn, Refused };
  LegacyClient legacy_client = LegacyClient::NotTried;
  /// Option 1: the new server answered and SYSDBA got in.
  bool firebird3_answers = false;
};

}  // namespace updater
