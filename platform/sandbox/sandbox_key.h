#pragma once
// The provider's key of its run as the program's sandbox client holds it.
// A provider that is stopped and started again comes back with a new key
// (and writes it beside the program): a request the provider does not
// answer makes the client read the key again, so the program finds the
// provider again without being restarted itself.
#include <functional>
#include <mutex>
#include <string>

namespace rv {

class SandboxKey {
 public:
  // reread: the key as it stands now (the key file's), empty when unknown;
  // none: the key never changes.
  explicit SandboxKey(std::string key, std::function<std::string()> reread = {})
      : key_(std::move(key)), reread_(std::move(reread)) {}

  std::string Current() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return key_;
  }

  // After a request sent with `used` got no answer: true when the key is now
  // another one (taken from then on), so that the request is worth sending again.
  bool Renewed(const std::string& used) {
    if (!reread_) return false;
    std::string now = reread_();
    std::lock_guard<std::mutex> lock(mutex_);
    if (now.empty() || now == key_) return key_ != used;
    key_ = std::move(now);
    return key_ != used;
  }

 private:
  mutable std::mutex mutex_;
  std::string key_;
  const std::function<std::string()> reread_;
};

}  // namespace rv
