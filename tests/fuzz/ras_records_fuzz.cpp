// The records handed to the Remote Access Service, built from any texts.
// The input is up to three texts separated by 0xFF bytes (no UTF-8 text
// holds one). Every text field keeps its terminating zero and holds the
// text's GBK bytes cut at a character boundary, as long as fits; no byte
// outside the text fields differs from a record built with empty texts; a
// connection or entry-name record written into a buffer leaves its
// neighbours as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/ras_records.h"

namespace {

using rv::ras::Record;

struct Field {
  size_t offset, length;
  std::string_view utf8;
};

std::vector<std::string_view> Texts(std::string_view input) {
  std::vector<std::string_view> texts;
  while (texts.size() < 2) {
    const size_t at = input.find('\xFF');
    if (at == std::string_view::npos) break;
    texts.push_back(input.substr(0, at));
    input.remove_prefix(at + 1);
  }
  texts.push_back(input);
  texts.resize(3);
  return texts;
}

// What a field must hold: the text's GBK bytes, cut to fit, up to a zero byte.
std::string Expected(std::string_view utf8, size_t length) {
  const std::string cut = rv::ras::GbkForField(utf8, length);
  return cut.substr(0, cut.find('\0'));
}

void CheckCut(std::string_view utf8, size_t length) {
  const std::string full = rv::Utf8ToGbkBytes(utf8);
  const std::string cut = rv::ras::GbkForField(utf8, length);
  if (cut.size() > length - 1 || full.compare(0, cut.size(), cut) != 0) std::abort();
  // Only a character that no longer fits is left out, and never half of one.
  if (cut.size() < full.size() && cut.size() + 2 <= length - 1) std::abort();
  const std::string decoded = rv::GbkBytesToUtf8(cut);
  if (rv::GbkBytesToUtf8(full).compare(0, decoded.size(), decoded) != 0) std::abort();
}

// The record against one built from empty texts: outside the fields
// nothing moved, inside each field its text and at least one zero at the end.
void CheckRecord(const Record& record, const Record& empty, const std::vector<Field>& fields) {
  if (record.size() != empty.size()) std::abort();
  std::vector<bool> inField(record.size(), false);
  for (const Field& f : fields) {
    if (record[f.offset + f.length - 1] != 0) std::abort();
    const std::string text = rv::ras::GetText(record.data(), f.offset, f.length);
    if (text != Expected(f.utf8, f.length)) std::abort();
    for (size_t i = f.offset; i < f.offset + f.length; ++i) inField[i] = true;
  }
  for (size_t i = 0; i < record.size(); ++i)
    if (!inField[i] && record[i] != empty[i]) std::abort();
}

void CheckBuffer(const rv::ras::Record& buffer, size_t slotSize, int written,
                 const rv::ras::Record& before) {
  for (size_t i = 0; i < buffer.size(); ++i) {
    const bool inSlot = i / slotSize == static_cast<size_t>(written);
    if (!inSlot && buffer[i] != before[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ras = rv::ras;
  const std::vector<std::string_view> t = Texts(std::string_view(reinterpret_cast<const char*>(data), size));

  for (size_t length : {ras::entry::kPhoneNumberLen, ras::credentials::kUserNameLen, ras::credentials::kDomainLen,
                        ras::entry::kAreaCodeLen, size_t{2}, size_t{1}})
    for (std::string_view text : t) CheckCut(text, length);

  CheckRecord(ras::BuildEntryRecord(t[0], 2), ras::BuildEntryRecord("", 2),
              {{ras::entry::kLocalPhoneNumber, ras::entry::kPhoneNumberLen, t[0]}});
  CheckRecord(ras::BuildCredentialsRecord(t[0], t[1]), ras::BuildCredentialsRecord("", ""),
              {{ras::credentials::kUserName, ras::credentials::kUserNameLen, t[0]},
               {ras::credentials::kPassword, ras::credentials::kPasswordLen, t[1]}});
  CheckRecord(ras::BuildDialParams(t[0], t[1], t[2]), ras::BuildDialParams("", "", ""),
              {{ras::dial::kEntryName, ras::dial::kEntryNameLen, t[0]},
               {ras::dial::kUserName, ras::dial::kUserNameLen, t[1]},
               {ras::dial::kPassword, ras::dial::kPasswordLen, t[2]}});

  // The service side writes GBK bytes as they come (any bytes): the middle
  // slot of three, read back cut to its fields.
  for (const ras::ConnectionLayout* layout : {&ras::kConnection32, &ras::kConnection64}) {
    Record buffer = ras::ConnectionBuffer(*layout, 3);
    for (uint8_t& b : buffer) b = 0xA5;
    const Record before = buffer;
    const ras::ConnectionView written{0x1234, std::string(t[0]), std::string(t[1]), std::string(t[2])};
    ras::WriteConnection(*layout, buffer.data(), 1, written);
    CheckBuffer(buffer, layout->size, 1, before);
    const ras::ConnectionView read = ras::ReadConnection(*layout, buffer.data(), 1);
    const auto cut = [](std::string_view s, size_t length) {
      const std::string c = ras::CutGbk(s, length - 1);
      return c.substr(0, c.find('\0'));
    };
    if (read.handle != 0x1234 || read.entryName != cut(t[0], ras::kConnEntryNameLen) ||
        read.deviceType != cut(t[1], ras::kConnDeviceTypeLen) || read.deviceName != cut(t[2], ras::kConnDeviceNameLen))
      std::abort();
  }
  Record names = ras::EntryNameBuffer(3);
  for (uint8_t& b : names) b = 0x5A;
  const Record before = names;
  ras::WriteEntryName(names.data(), 1, t[0]);
  CheckBuffer(names, ras::kListedNameSize, 1, before);
  const std::string name = ras::CutGbk(t[0], ras::kListedNameLen - 1);
  if (ras::ReadEntryName(names.data(), 1) != name.substr(0, name.find('\0'))) std::abort();
  return 0;
}
