#pragma once
// The requests of the end-to-end tests, which another process cannot answer
// itself under Wine (a menu handle belongs to its process; GetGuiResources
// answers 0): WM_COPYDATA to the program's message-only window of class
// kTestRequestClass, with the request as dwData, the window it is about as
// wParam where it names one, and the UTF-16 path of a file (zero-terminated)
// as its data. Before the message returns, the program writes its answer
// there, UTF-8, one line each, and answers 1; 0 to a request it does not take.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace rv::win32 {

inline constexpr const wchar_t* kTestRequestClass = L"RovantaTestRequests";

// The menu bar of the window in wParam, as MenuTextLines reads it
// (ui/win32/menu_text.h). Taken with ROVANTA_TEST_MENU_TEXT=1.
inline constexpr ULONG_PTR kMenuTextRequest = 0x524D5458;  // "RMTX"

// The handles the program holds through its owners (platform/win32/
// owned_handle.h), as HeldHandleLines gives them. Taken with
// ROVANTA_TEST_HELD_HANDLES=1.
inline constexpr ULONG_PTR kHeldHandlesRequest = 0x52484844;  // "RHHD"

// The program's workers alive on each line (LineSession::LiveWorkers), as
// "static=N" and "dynamic=N". Taken with ROVANTA_TEST_HELD_HANDLES=1.
inline constexpr ULONG_PTR kLineWorkersRequest = 0x524C574B;  // "RLWK"

struct TestRequests {
  bool menuText = false;
  bool heldHandles = false;  // and the line workers
  // The workers alive on the static (0) and dynamic (1) line.
  std::function<int(int line)> lineWorkers;
  // What the skin library holds (ui/skin_library): 0 its GDI objects, 1 its
  // USER objects. Empty when no skin library is mapped.
  std::function<long(int which)> skinHeld;
};

// "KIND=N" for every kind of owner, the skin library's "skin-gdi=N" and
// "skin-user=N", and the sums of both: "gdi=N" and "user=N".
std::vector<std::string> HeldHandleLines(const std::function<long(int which)>& skinHeld);

// Answers the requests switched on, for the windows of the calling (UI)
// thread. Nothing when none is.
void AnswerTestRequests(TestRequests requests);

}  // namespace rv::win32
