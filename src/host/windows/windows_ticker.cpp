// The ticker of the Win32 host: a thread that waits a second at a time on an event that its
// destruction sets, and makes the call after each second that passed without it.

#include <windows.h>

#include <functional>
#include <memory>

#include "host/windows/windows_host.h"

namespace updater {
namespace {

class WindowsTicker : public Ticker {
 public:
  explicit WindowsTicker(std::function<void()> each_second)
      : each_second_(std::move(each_second)),
        stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (stop_ != nullptr) thread_ = CreateThread(nullptr, 0, &Loop, this, 0, nullptr);
  }
  ~WindowsTicker() override {
    if (thread_ != nullptr) {
      SetEvent(stop_);
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
    if (stop_ != nullptr) CloseHandle(stop_);
  }
  WindowsTicker(const WindowsTicker&) = delete;
  WindowsTicker& operator=(const WindowsTicker&) = delete;

 private:
  static DWORD WINAPI Loop(void* self) {
    auto* ticker = static_cast<WindowsTicker*>(self);
    while (WaitForSingleObject(ticker->stop_, 1000) == WAIT_TIMEOUT) {
      try {
        ticker->each_second_();
      } catch (...) {
        // A title that cannot be shown this second is shown the next.
      }
    }
    return 0;
  }

  std::function<void()> each_second_;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
};

}  // namespace

std::unique_ptr<Ticker> WindowsHost::StartTicker(std::function<void()> each_second) {
  return std::make_unique<WindowsTicker>(std::move(each_second));
}

}  // namespace updater
