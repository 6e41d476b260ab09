#pragma once
// Requests a site of the provider holds back on purpose (its slow and silent
// modes). The server has a handful of threads, and a held request keeps one:
// a hold ends when the site's mode changes (the request is then answered as
// the new mode says), when its client has gone, or when the site stops.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace rv::sandbox {

// Marks, for the life of the scope, the connection whose request this thread
// answers (TappedServer sets it), so that ClientGone can look at it.
class ConnectionScope {
 public:
  explicit ConnectionScope(int sock);
  ~ConnectionScope();
  ConnectionScope(const ConnectionScope&) = delete;
  ConnectionScope& operator=(const ConnectionScope&) = delete;
};

// Whether the client of the request this thread answers has closed its
// connection; false when no ConnectionScope names one.
bool ClientGone();

// The holds of one site. A hold also ends when the client of the request it
// holds has gone.
class RequestHolds {
 public:
  enum class End { TimeUp, Changed, ClientGone, Released };

  // Holds the calling request for up to `ms`. A Changed() wakes it; it holds
  // on while `unchanged()` says its mode is still the same (ending at the
  // first deadline), else it ends with Changed.
  End Hold(int ms, const std::function<bool()>& unchanged);
  // A mode changed: every hold looks again.
  void Changed();
  // Ends every hold, and every hold begun until Reset: the site stops.
  void Release();
  void Reset();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t generation_ = 0;
  bool released_ = false;
};

// Holds a request that came while its site's mode was `m` (a struct with
// `mode` and `delayMs`, whose enum has Silent and Slow) for as long as that
// mode says; `modeNow` reads the site's mode again after a change. Returns
// the mode to answer in, or nothing when the request is to end unanswered
// (a silence that ran its course, a client gone, the site stopping).
template <typename M>
std::optional<M> HoldAsTheModeSays(RequestHolds& holds, M m, int silenceMs, const std::function<M()>& modeNow) {
  using Kind = decltype(m.mode);
  while (m.mode == Kind::Silent || m.mode == Kind::Slow) {
    const bool silent = m.mode == Kind::Silent;
    const RequestHolds::End end = holds.Hold(silent ? silenceMs : m.delayMs, [&] { return modeNow() == m; });
    if (end == RequestHolds::End::Changed) {
      m = modeNow();
      continue;
    }
    if (silent || end != RequestHolds::End::TimeUp) return std::nullopt;
    break;
  }
  return m;
}

}  // namespace rv::sandbox
