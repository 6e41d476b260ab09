/*
 * Reads and writes one key of an INI file on the host, mapping the program path through
 * FilesPosix::HostPath and parsing or serializing with ini::Document. Each call opens the file and
 * takes a non-blocking flock, which the Fd guard holds until return, so a conflicting lock makes
 * the call fail instead of waiting.
 */
#include "platform/posix/profile_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/files_posix.h"
#include "platform/posix/ini_text.h"

namespace rv {

namespace {

// Closes the descriptor (and so its lock) when it goes out of scope.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool ReadAll(int fd, std::string* out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string ProfilePosix::ReadString(const std::string& path, std::string_view section,
                                     std::string_view key, size_t bufferSize) {
  Fd f{::open(FilesPosix::HostPath(path).c_str(), O_RDONLY | O_CLOEXEC)};
  std::string bytes;
  // A shared lock fails only while another descriptor holds an exclusive one; any failure here
  // gives the empty text.
  if (f.fd < 0 || ::flock(f.fd, LOCK_SH | LOCK_NB) != 0 || !ReadAll(f.fd, &bytes)) return {};
  return ini::Document::Parse(bytes).Get(section, key, bufferSize);
}

bool ProfilePosix::WriteString(const std::string& path, std::string_view section, std::string_view key,
                               std::string_view value) {
  const std::string host = FilesPosix::HostPath(path);
  struct stat st {};
  // A file with no write bit for anyone (mode & 0222 == 0) is refused; a missing file passes and
  // is created below with 0644.
  if (::stat(host.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return false;
  Fd f{::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
  std::string bytes;
  if (f.fd < 0 || ::flock(f.fd, LOCK_EX | LOCK_NB) != 0 || !ReadAll(f.fd, &bytes)) return false;
  ini::Document doc = ini::Document::Parse(bytes);
  doc.Set(section, key, value);
  // The whole document is rewritten, so the file is truncated, then rewound, since the read left
  // the offset at the end.
  return ::ftruncate(f.fd, 0) == 0 && ::lseek(f.fd, 0, SEEK_SET) == 0 && WriteAll(f.fd, doc.Serialize());
}

}  // namespace rv
