/*
 * Tracks holds with one mutex, a condition variable and a generation counter: Changed() bumps the
 * counter and Release() sets a flag, and each Hold() wakes on either, or at least every 100 ms, to
 * check the socket its thread's ConnectionScope named.
 */
#include "sandbox/held_requests.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace rv::sandbox {

namespace {

// How often a hold looks whether its client is still there.
constexpr auto kClientPoll = std::chrono::milliseconds(100);

thread_local int tConnection = -1;

}  // namespace

ConnectionScope::ConnectionScope(int sock) { tConnection = sock; }

ConnectionScope::~ConnectionScope() { tConnection = -1; }

bool ClientGone() {
  if (tConnection < 0) return false;
  pollfd p{tConnection, POLLIN | POLLRDHUP, 0};
  int r;
  do r = ::poll(&p, 1, 0);
  while (r < 0 && errno == EINTR);
  // Nothing ready, or a failed poll, reads as the client still being there.
  if (r <= 0) return false;
  if (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return true;
  // Readable: the end of the stream, or the client's next request.
  char byte;
  ssize_t n;
  do n = ::recv(tConnection, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  // Zero bytes peeked means the peer closed; a waiting byte is its next request, and EAGAIN means
  // nothing yet, so both leave the client present.
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

RequestHolds::End RequestHolds::Hold(int ms, const std::function<bool()>& unchanged) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  std::unique_lock<std::mutex> lock(mutex_);
  uint64_t seen = generation_;
  for (;;) {
    // Checked first, so after Release every new hold ends at once until Reset.
    if (released_) return End::Released;
    if (generation_ != seen) {
      seen = generation_;
      // unchanged() runs without mutex_; a Changed() meanwhile bumps generation_ again and is
      // caught on the next pass, and a true answer keeps the original deadline.
      lock.unlock();
      const bool same = unchanged();
      lock.lock();
      if (!same) return End::Changed;
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return End::TimeUp;
    lock.unlock();
    const bool gone = ClientGone();
    lock.lock();
    if (gone) return End::ClientGone;
    wake_.wait_until(lock, std::min(deadline, now + kClientPoll),
                     [&] { return released_ || generation_ != seen; });
  }
}

void RequestHolds::Changed() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
  }
  wake_.notify_all();
}

void RequestHolds::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  wake_.notify_all();
}

void RequestHolds::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ = false;
}

}  // namespace rv::sandbox
