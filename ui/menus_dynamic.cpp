// DynamicLineWindow and TopUpWindow: menu bars, the tray menu's own items and
// the buttons that open windows or the support chat. The version check and
// the download address run the provider's queries as workers; the tray
// restore is plugged in by the tray.
#include "core/support_contacts.h"
#include "core/controls.h"
#include "dynamic/provider_pages.h"
#include "ui/chat_link.h"
#include "ui/help_pictures.h"
#include "ui/menu_actions.h"
#include "ui/notices.h"
#include "ui/picture_help.h"
#include "ui/wire_forms.h"

namespace rv {

namespace {

void OnClick(App& app, const std::string& window, const std::string& control,
             std::function<void()> action) {
  app.forms.On(window, control, kEvClick, [action = std::move(action)](const EventArgs&) { action(); });
}

}  // namespace

void AskSupportAboutPhones(App& app) {
  OpenChatLink(app, RV_DYNAMIC_SUPPORT);
  ShowNotice(app, kEmulatorNotice);
}

void WireDynamicMenus(App& app) {
  const std::string w = ctl::kDynamicWindow;
  auto chat = [&app] { OpenChatLink(app, RV_DYNAMIC_SUPPORT); };
  auto messengerCard = [&app] {
    ShowHelpPicture(app, ctl::kDynamicPictureHelpWindow, pictures::kMessengerCard);
  };
  auto topUp = [&app] { app.forms.Load(ctl::kTopUpWindow, false, nullptr); };
  auto advanced = [&app] { app.forms.Load(ctl::kAdvancedWindow, false, nullptr); };

  OnClick(app, w, kActTopUp, topUp);
  OnClick(app, w, kActAdvanced, advanced);
  OnClick(app, w, kActContactSupport, chat);
  OnClick(app, w, kActDisclaimerBefore, [&app] { ShowNotice(app, kDisclaimerSecond); });
  OnClick(app, w, kActDisclaimerMust, [&app] { ShowNotice(app, kDisclaimerThird); });
  OnClick(app, w, kActUsage,
          [&app] { ShowHelpPicture(app, ctl::kDynamicPictureHelpWindow, pictures::kUsageIntro); });
  OnClick(app, w, kActMessenger, messengerCard);
  OnClick(app, w, kActVersionCheck, [&app] { app.StartWorker([&app] { VersionCheck(app); }); });
  OnClick(app, w, kActDownloadAddress, [&app] { app.StartWorker([&app] { DownloadAddressQuery(app); }); });
  OnClick(app, w, ctl::kAdvancedSettings, advanced);

  OnClick(app, w, ctl::kDialErrorHelp, [&app] { OpenDialErrorHelp(app); });
  OnClick(app, w, ctl::kPhoneHelp, [&app] { AskSupportAboutPhones(app); });

  OnClick(app, ctl::kTopUpWindow, kActContactSupport, chat);
  OnClick(app, ctl::kTopUpWindow, kActMessenger, messengerCard);
}

}  // namespace rv
