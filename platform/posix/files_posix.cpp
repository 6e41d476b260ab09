/*
 * Maps program paths to host paths and reads, writes, appends, removes and replaces whole files
 * with POSIX calls, each running its path through HostPath first. WriteWhole takes a non-blocking
 * exclusive flock before truncating, and Replace probes that same lock on its target. So while one
 * writer holds a file, another's write or replace fails at once instead of waiting.
 */
#include "platform/posix/files_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <cstdio>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rv {

// Only the separator changes: `a\b.ini` becomes `a/b.ini`, and everything else stays as written.
std::string FilesPosix::HostPath(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  // write may take only part of the bytes, so the loop drops what was written and sends the rest;
  // a call interrupted by a signal is retried rather than failing.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool FilesPosix::WriteWhole(const std::string& path, std::string_view bytes) {
  const std::string host = HostPath(path);
  // Not O_TRUNC: a file another writer holds locked must stay as it is, as a
  // share-exclusive open on Windows would leave it.
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The lock is tried before truncating, so a file someone else holds keeps its contents; a
  // refused lock stops both truncate and write. The lock ends with the descriptor at close.
  bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ftruncate(fd, 0) == 0 && WriteAll(fd, bytes);
  // An error reported by close also fails the write.
  if (::close(fd) != 0) ok = false;
  return ok;
}

std::string FilesPosix::ReadWhole(const std::string& path, size_t maxBytes) {
  int fd = ::open(HostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < maxBytes) {
    // Each read asks only for the room left, so the result never exceeds maxBytes: with maxBytes
    // 100000, the second read asks for 34464 bytes.
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    // A read error gives an empty result, the same as a missing file.
    if (n < 0) bytes.clear();
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool FilesPosix::Remove(const std::string& path) {
  // A path that is already gone counts as removed.
  return std::remove(HostPath(path).c_str()) == 0 || errno == ENOENT;
}

bool FilesPosix::Replace(const std::string& from, const std::string& to) {
  const std::string target = HostPath(to);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    // If no write bit is set for anyone, the target is read-only and is not replaced.
    if ((st.st_mode & 0222) == 0) return false;
    int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // This is a probe: if the lock cannot be had, another writer holds it; if it can, closing the
    // descriptor releases it at once.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    if (held) return false;
  }
  // A missing target is simply created by the rename.
  return std::rename(HostPath(from).c_str(), target.c_str()) == 0;
}

bool FilesPosix::Append(const std::string& path, std::string_view bytes) {
  int fd = ::open(HostPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The fsync means success is reported only once the appended bytes reach the disk.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace rv
