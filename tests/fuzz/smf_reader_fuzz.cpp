// The alarm tune's MIDI reader against any bytes. What it reads must hold
// together: events in time order within the sequence's length, real channel
// messages only (a status byte, data bytes below 0x80), no more tracks than
// the header declares and no more events than the reader's limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "supervision/smf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<rv::MidiSequence> seq = rv::ReadSmf(bytes);
  if (!seq) return 0;
  if (size < 14 || bytes.substr(0, 4) != "MThd") std::abort();
  const int declaredTracks = static_cast<uint8_t>(bytes[10]) << 8 | static_cast<uint8_t>(bytes[11]);
  if (seq->format < 0 || seq->format > 2 || seq->division <= 0) std::abort();
  if (seq->tracks < 0 || seq->tracks > declaredTracks) std::abort();
  if (seq->events.size() > rv::kMaxMidiEvents || seq->events.size() > size / 2) std::abort();
  if (seq->lengthUs < 0 || seq->lengthUs > rv::kMaxMidiTimeUs) std::abort();
  int64_t last = 0;
  for (const rv::MidiEvent& e : seq->events) {
    if (e.timeUs < last || e.timeUs > seq->lengthUs) std::abort();
    last = e.timeUs;
    const uint32_t status = e.message & 0xFF, data1 = e.message >> 8 & 0xFF, data2 = e.message >> 16 & 0xFF;
    if (status < 0x80 || status >= 0xF0 || data1 >= 0x80 || data2 >= 0x80 || e.message >> 24) std::abort();
  }
  return 0;
}
