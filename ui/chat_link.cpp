#include "ui/chat_link.h"

#include "platform/shell.h"
#include "platform/url_encode.h"

namespace rv {

std::string ChatLink(std::string_view supportNumber) {
  return std::string(kChatScheme) + "://message/?uin=" + UrlEncode(supportNumber) +
         "&Site=" + UrlEncode(kChatSiteName) + "&Menu=yes";
}

void OpenChatLink(App& app, std::string_view supportNumber) {
  if (ShellApi* shell = app.platform.shell) shell->Open(ChatLink(supportNumber));
}

}  // namespace rv
