#pragma once

// Output that arrives in chunks, as a child writes it, cut into lines: a chunk may end anywhere
// in a line, and only the unfinished line is kept between chunks.

#include <string>
#include <string_view>

namespace updater {

class ChunkedLines {
 public:
  /// Gives `take_line` every line that `chunk` completes, without its line feed.
  template <class TakeLine>
  void Feed(std::string_view chunk, TakeLine&& take_line) {
    for (std::size_t end; (end = chunk.find('\n')) != std::string_view::npos;) {
      partial_.append(chunk.substr(0, end));
      take_line(std::string_view(partial_));
      partial_.clear();
      chunk.remove_prefix(end + 1);
    }
    partial_.append(chunk);
  }
  /// Gives `take_line` the last line when the output did not end with a line feed.
  template <class TakeLine>
  void Finish(TakeLine&& take_line) {
    if (!partial_.empty()) take_line(std::string_view(partial_));
    partial_.clear();
  }

 private:
  std::string partial_;
};

}  // namespace updater
