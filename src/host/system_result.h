#pragma once

#include <optional>
#include <utility>

#include "host/system_status.h"

namespace updater {

/// What a call into the system that yields something gives back: the thing, or the error that
/// kept the system from making it (by default how the call that failed ended). Reads as true
/// when it holds the thing.
template <typename T, typename Error = SystemStatus>
class [[nodiscard]] SystemResult {
 public:
  SystemResult(T value) : value_(std::move(value)) {}
  SystemResult(Error error) : error_(error) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  /// Why there is nothing; only meaningful then.
  const Error& error() const { return error_; }

 private:
  std::optional<T> value_;
  Error error_{};
};

}  // namespace updater
