/*
 * Answers the test driver's WM_COPYDATA requests from a message-only window. AnswerTestRequests
 * registers the class, stores the requests that are switched on in a process-wide Answerer and
 * creates the window. AnswerRequest takes the file path from the message, Answer builds the reply
 * for the kind of request, and WriteWholeFile writes it. HeldHandleLines adds up the counts of
 * each owner kind and the skin library's counts.
 */
#include "ui/win32/test_requests.h"

#include "platform/win32/owned_handle.h"
#include "platform/win32/wide.h"
#include "ui/win32/menu_text.h"

namespace rv::win32 {

namespace {

struct Answerer {
  TestRequests requests;
  Window window;
};

// Set once by AnswerTestRequests; lives as long as the program.
Answerer* answerer = nullptr;

// The answer to a request, or false when it is not taken.
bool Answer(ULONG_PTR request, HWND about, std::string* text) {
  if (request == kMenuTextRequest && answerer->requests.menuText) {
    // A menu-text request about a window of another thread is refused, so the driver gets 0.
    if (GetWindowThreadProcessId(about, nullptr) != GetCurrentThreadId()) return false;
    for (const std::wstring& line : MenuTextLines(GetMenu(about))) *text += Utf8(line) + "\n";
    return true;
  }
  if (request == kHeldHandlesRequest && answerer->requests.heldHandles) {
    for (const std::string& line : HeldHandleLines(answerer->requests.skinHeld)) *text += line + "\n";
    return true;
  }
  // Line workers need heldHandles as well as a lineWorkers callback; argument 0 is the static line
  // and 1 the dynamic one.
  if (request == kLineWorkersRequest && answerer->requests.heldHandles && answerer->requests.lineWorkers) {
    *text += "static=" + std::to_string(answerer->requests.lineWorkers(0)) + "\n";
    *text += "dynamic=" + std::to_string(answerer->requests.lineWorkers(1)) + "\n";
    return true;
  }
  return false;
}

bool WriteWholeFile(const std::wstring& path, const std::string& text) {
  // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps others out while it is
  // written. A short write counts as a failure.
  File file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

LRESULT CALLBACK AnswerRequest(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_COPYDATA || !answerer) return DefWindowProcW(hwnd, msg, wp, lp);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
  // cbData must hold at least the terminator, and the length leaves it out: cbData 10 gives a path
  // of 4 characters.
  if (!data || data->cbData < sizeof(wchar_t) || !data->lpData) return 0;
  const std::wstring path(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t) - 1);
  std::string text;
  // wParam is the window the request is about. A request that is not taken and a failed write both
  // answer 0.
  if (!Answer(data->dwData, reinterpret_cast<HWND>(wp), &text)) return 0;
  return WriteWholeFile(path, text) ? 1 : 0;
}

}  // namespace

std::vector<std::string> HeldHandleLines(const std::function<long(int which)>& skinHeld) {
  std::vector<std::string> lines;
  long gdi = 0, user = 0;
  for (int k = 0; k < kHandleKinds; ++k) {
    const auto kind = static_cast<HandleKind>(k);
    const long n = HeldCount(kind);
    lines.push_back(std::string(kHandleKindNames[k]) + "=" + std::to_string(n));
    if (IsGdiKind(kind)) gdi += n;
    if (IsUserKind(kind)) user += n;
  }
  // Without a skin callback both skin counts are 0, so gdi and user are the owners' sums alone.
  const long skinGdi = skinHeld ? skinHeld(0) : 0, skinUser = skinHeld ? skinHeld(1) : 0;
  lines.push_back("skin-gdi=" + std::to_string(skinGdi));
  lines.push_back("skin-user=" + std::to_string(skinUser));
  lines.push_back("gdi=" + std::to_string(gdi + skinGdi));
  lines.push_back("user=" + std::to_string(user + skinUser));
  return lines;
}

void AnswerTestRequests(TestRequests requests) {
  // Only the first call that has at least one request switched on sets anything up; later calls
  // return at once.
  if (answerer || (!requests.menuText && !requests.heldHandles)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = AnswerRequest;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTestRequestClass;
  RegisterClassW(&wc);
  // answerer is set before the window exists, because AnswerRequest tests it on every message.
  answerer = new Answerer{std::move(requests), {}};
  answerer->window.reset(
      CreateWindowW(kTestRequestClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
}

}  // namespace rv::win32
