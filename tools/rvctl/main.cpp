// rvctl: the console client of the program's control interface.
//   rvctl status|rotate|connect|disconnect|servers|addresses [--timeout S] [--port N] [--key K]
// Port and key come from rovanta-control.ini in rvctl's own folder unless
// given. Prints the answer's JSON on standard output and exits 0; an error
// answer's words go to standard error with exit 1; exit 2 when the program
// cannot be reached (not running, the interface off, no answer); exit 64
// for a command line it does not understand.
#include <httplib.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "control/control_file.h"
#include "control/control_routes.h"
#include "control/json.h"

namespace {

constexpr int kAnswered = 0, kErrorAnswer = 1, kUnreachable = 2, kUsage = 64;

struct Command {
  std::string name;
  std::optional<int> timeoutS, port;
  std::optional<std::string> key;
};

struct Verb {
  const char* name;
  const char* method;
  const char* path;
};

constexpr Verb kVerbs[] = {
    {"status", "GET", "/v1/status"},         {"rotate", "POST", "/v1/rotate"},
    {"connect", "POST", "/v1/connect"},      {"disconnect", "POST", "/v1/disconnect"},
    {"servers", "GET", "/v1/servers"},       {"addresses", "GET", "/v1/addresses"},
};

int Usage(const char* why) {
  std::fprintf(stderr,
               "rvctl: %s\nusage: rvctl status|rotate|connect|disconnect|servers|addresses "
               "[--timeout S] [--port N] [--key K]\n",
               why);
  return kUsage;
}

std::optional<int> Number(const char* text) {
  if (!*text || std::strlen(text) > 6) return std::nullopt;
  int n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    n = n * 10 + (*p - '0');
  }
  return n;
}

// rvctl's own folder, with a separator at its end.
std::string OwnFolder() {
#ifdef _WIN32
  wchar_t path[32768];
  const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  std::wstring wide(path, n < 32768 ? n : 0);
  wide.erase(wide.find_last_of(L"\\/") + 1);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return out;
#else
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string out(path, n > 0 ? static_cast<size_t>(n) : 0);
  return out.erase(out.find_last_of('/') + 1);
#endif
}

// The control file beside rvctl, at most one byte over its limit (which the
// parser refuses); empty when it is missing.
std::string ReadControlFile() {
  const std::string path = OwnFolder() + rv::kControlFileName;
#ifdef _WIN32
  const int size = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  FILE* file = _wfopen(wide.c_str(), L"rb");
#else
  FILE* file = std::fopen(path.c_str(), "rb");
#endif
  if (!file) return {};
  std::string text(rv::kMaxControlFileBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

std::optional<Command> Parse(int argc, char** argv, std::string& why) {
  if (argc < 2) return why = "no command", std::nullopt;
  Command c{argv[1], {}, {}, {}};
  for (int i = 2; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return why = option + " needs a value", std::nullopt;
    const char* value = argv[i + 1];
    if (option == "--timeout" && (c.timeoutS = Number(value))) continue;
    if (option == "--port" && (c.port = Number(value)) && *c.port >= 1 && *c.port <= 65535) continue;
    if (option == "--key" && *value) {
      c.key = value;
      continue;
    }
    return why = "cannot use " + option + " " + value, std::nullopt;
  }
  return c;
}

int Run(const Command& command, const Verb& verb) {
  const rv::ControlSettings file = rv::ParseControlFile(ReadControlFile());
  if (!command.port && !file.On()) {
    std::fprintf(stderr, "rvctl: %s beside rvctl does not turn the control interface on; give --port\n",
                 rv::kControlFileName);
    return kUnreachable;
  }
  const int port = command.port.value_or(file.port);
  const std::string key = command.key.value_or(file.key);
  const int timeoutS = command.timeoutS.value_or(rv::kDefaultRotateTimeoutS);

  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5, 0);
  // The program answers a rotation by its time-out; the wait here is longer.
  client.set_read_timeout(std::string(verb.method) == "POST" ? timeoutS + 60 : 30, 0);
  client.set_keep_alive(false);
  // Headers and body go out in two writes: without this the body would wait
  // for the acknowledgement of the headers.
  client.set_tcp_nodelay(true);
  const httplib::Headers headers{{"Authorization", "Bearer " + key}};
  std::string body;
  if (command.timeoutS) body = rv::json::Object().Add("timeout_s", *command.timeoutS).Text();
  const httplib::Result result = std::string(verb.method) == "GET"
                                     ? client.Get(verb.path, headers)
                                     : client.Post(verb.path, headers, body, "application/json");
  if (!result) {
    std::fprintf(stderr, "rvctl: cannot reach the program on 127.0.0.1:%d (%s)\n", port,
                 httplib::to_string(result.error()).c_str());
    return kUnreachable;
  }
  if (result->status >= 200 && result->status < 300) {
    std::fwrite(result->body.data(), 1, result->body.size(), stdout);
    return kAnswered;
  }
  const rv::json::Parsed parsed = rv::json::Parse(result->body);
  const rv::json::Value* words = parsed.value ? parsed.value->Member("error") : nullptr;
  const std::string text = words && words->kind == rv::json::Value::Kind::String ? words->text : result->body;
  std::fprintf(stderr, "rvctl: %d %s\n", result->status, text.c_str());
  return kErrorAnswer;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The JSON goes out as the program sent it: UTF-8, no line ends turned into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::string why;
  const std::optional<Command> command = Parse(argc, argv, why);
  if (!command) return Usage(why.c_str());
  for (const Verb& verb : kVerbs)
    if (command->name == verb.name) {
      if (command->timeoutS && command->name != "rotate" && command->name != "connect")
        return Usage("--timeout is for rotate and connect");
      return Run(*command, verb);
    }
  return Usage(("unknown command " + command->name).c_str());
}
