/*
 * Sends MIDI through the system's MIDI mapper: Open takes one output handle and repeats as a no-op
 * while it is held, ShortMessage and Reset act only while it is open, and Close silences the
 * device, then closes it and clears the handle.
 */
#include "platform/win32/midi_win32.h"

#include <windows.h>
#include <mmsystem.h>

namespace rv::win32 {

bool MidiWin32::Open() {
  if (handle_) return true;
  HMIDIOUT h = nullptr;
  // handle: this object's until Close, which its destructor calls.
  if (midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
  handle_ = h;
  return true;
}

void MidiWin32::ShortMessage(uint32_t message) {
  if (handle_) midiOutShortMsg(static_cast<HMIDIOUT>(handle_), message);
}

void MidiWin32::Reset() {
  if (handle_) midiOutReset(static_cast<HMIDIOUT>(handle_));
}

void MidiWin32::Close() {
  if (!handle_) return;
  midiOutReset(static_cast<HMIDIOUT>(handle_));
  midiOutClose(static_cast<HMIDIOUT>(handle_));
  handle_ = nullptr;
}

}  // namespace rv::win32
