// Request bodies of the control interface against any bytes: the strict
// JSON parser either refuses with the byte where it went wrong or gives a
// value that, written out again, parses to the same text; and as the body of
// POST /v1/rotate the routes answer 200 (the line asked with a time-out of
// 5 to 600 s) or 400 with {"error": ...}, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/control_routes.h"
#include "control/json.h"
#include "support/fake_line.h"

namespace {

std::string Write(const rv::json::Value& v) {
  using Kind = rv::json::Value::Kind;
  switch (v.kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return v.flag ? "true" : "false";
    case Kind::Number: return v.text;
    case Kind::String: return rv::json::Quote(v.text);
    case Kind::Array: {
      std::vector<std::string> items;
      for (const rv::json::Value& item : v.items) items.push_back(Write(item));
      return rv::json::Array(items);
    }
    case Kind::Object: {
      rv::json::Object object;
      for (const auto& [name, member] : v.members) object.AddRaw(name, Write(member));
      return object.Text();
    }
  }
  return {};
}

void CheckParser(const std::string& text) {
  const rv::json::Parsed parsed = rv::json::Parse(text);
  if (!parsed.value) {
    static const std::string kHead = "malformed JSON at byte ";
    if (parsed.error.rfind(kHead, 0) != 0) std::abort();
    if (std::strtoul(parsed.error.c_str() + kHead.size(), nullptr, 10) > text.size()) std::abort();
    return;
  }
  const std::string once = Write(*parsed.value);
  const rv::json::Parsed again = rv::json::Parse(once);
  if (!again.value || Write(*again.value) != once || !rv::json::IsUtf8(once)) std::abort();
}

void CheckRoute(const std::string& body) {
  rv::test::FakeLine line;
  rv::ControlRoutes routes(line, "0123456789abcdef", 18800);
  rv::LoopbackRequest request;
  request.method = "POST";
  request.path = "/v1/rotate";
  request.headers = {{"Host", "127.0.0.1:18800"}, {"Authorization", "Bearer 0123456789abcdef"}};
  request.body = body.substr(0, rv::kMaxControlBodyBytes);
  const rv::LoopbackReply reply = routes.Handle(request);
  if (reply.status == 200) {
    if (line.Rotations() != 1 || line.LastTimeoutS() < 5 || line.LastTimeoutS() > 600) std::abort();
    return;
  }
  const rv::json::Parsed parsed = rv::json::Parse(reply.body);
  const rv::json::Value* error = parsed.value ? parsed.value->Member("error") : nullptr;
  if (reply.status != 400 || line.Rotations() != 0 || !error || error->kind != rv::json::Value::Kind::String) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckParser(text);
  CheckRoute(text);
  return 0;
}
