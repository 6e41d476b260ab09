#include "platform/local_files.h"

#include "platform/path_attributes.h"

namespace rv {

bool MakeLocalFolders(const std::string& path) {
  // Each folder on the way is tried in turn; the ones that are there already
  // (a drive, a share, the root) just fail to be made again.
  for (size_t at = path.find_first_of("\\/", 1); at != std::string::npos; at = path.find_first_of("\\/", at + 1))
    MakeLocalFolder(path.substr(0, at));
  MakeLocalFolder(path);
  return PathAttributesOf(path).folder;
}

std::optional<std::string> ReadLocalFile(const std::string& path, size_t limit) {
  LocalFile file = OpenLocalFile(path, "rb");
  if (!file) return std::nullopt;
  std::string data(limit, '\0');
  data.resize(std::fread(data.data(), 1, limit, file.get()));
  return data;
}

bool WriteLocalFile(const std::string& path, std::string_view bytes) {
  LocalFile file = OpenLocalFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return std::fclose(file.release()) == 0 && written;
}

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace rv
