#include "platform/run_to_end.h"

#include "platform/run_afresh.h"

namespace {

// The host chosen before a run, chosen again when it ends.
class HostForRun {
 public:
  explicit HostForRun(Host& host) : before_(HostChosen() ? &TheHost() : nullptr) { SetHost(&host); }
  ~HostForRun() { SetHost(before_); }
  HostForRun(const HostForRun&) = delete;
  HostForRun& operator=(const HostForRun&) = delete;

 private:
  Host* before_;
};

}  // namespace

std::optional<int> RunToEnd(Host& host, void (*program)()) {
  const HostForRun chosen(host);
  StartRunAfresh();
  try {
    program();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}
