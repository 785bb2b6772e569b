#pragma once

// A set of the menu's options, written as their numbers: OptionSet{1, 2, 4}.

#include <cstdint>
#include <initializer_list>

namespace updater {

/// The menu offers the options 1 to 4.
inline constexpr std::int32_t kFirstOption = 1;
inline constexpr std::int32_t kLastOption = 4;

class OptionSet {
 public:
  constexpr OptionSet() = default;
  constexpr OptionSet(std::initializer_list<std::int32_t> numbers) {
    for (std::int32_t number : numbers) bits_ |= Bit(number);
  }

  /// Whether `number` is one of the set's options; never for a number the menu does not offer.
  constexpr bool Contains(std::int32_t number) const { return (bits_ & Bit(number)) != 0; }

  constexpr bool operator==(const OptionSet&) const = default;

 private:
  static constexpr unsigned Bit(std::int32_t number) {
    return number >= kFirstOption && number <= kLastOption ? 1u << number : 0u;
  }

  unsigned bits_ = 0;
};

}  // namespace updater
