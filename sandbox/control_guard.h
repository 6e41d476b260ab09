#pragma once
// The provider's command endpoints act on its state: they dial, hang up,
// drop links and change accounts. They listen on 127.0.0.1, which a web page
// open in the user's browser can reach too, so each request to them must
// carry the provider's key of this run in a header of its own and name the
// loopback as its host. A page can neither know the key nor send a header of
// its own to another site without the browser first asking that site (a
// request the guard refuses like any other), and a page that reaches
// 127.0.0.1 under a name of its own sends that name as its host.
//
// Paths under the guarded prefixes are refused with 403 without both;
// everything else (the pages a browser loads, the IP-echo sites) stays open.
// An endpoint added under one of the prefixes is guarded without more ado.
#include <string>
#include <string_view>

#include "platform/sandbox/sandbox_wire.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace rv::sandbox {

inline constexpr const char* kGuardedPrefixes[] = {"/ras/", "/net/", "/control/"};

// A fresh key: 128 random bits as 32 lower-case hexadecimal digits.
std::string NewControlKey();

bool IsGuardedPath(std::string_view path);
// "127.0.0.1" or "localhost", with or without a port.
bool IsLoopbackHost(std::string_view host);
// Whether the request may reach a guarded path of a provider whose key is `key`.
bool MayCommand(const httplib::Request& req, const std::string& key);

// Refuses every request to a guarded path of `server` that lacks the key or
// the loopback host (status 403, an "error: ..." line).
void GuardCommandPaths(httplib::Server& server, std::string key);

}  // namespace rv::sandbox
