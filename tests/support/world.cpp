/*
 * Builds the simulated world and takes it down again. The constructor wires every simulated
 * backend, the headless view and two fresh temporary folders into app.platform, then hooks the
 * line checks to the scheduler's turns and to each backend's actions. Start can write a default
 * server list, launches the UI thread with StartProgram and runs zero virtual time. Each input
 * method only posts a closure to the UI thread, so nothing happens until the scheduler runs.
 * Finish reports breaches and shuts the scheduler down once, and the destructor calls it before it
 * deletes the folders.
 */
#include "support/world.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "vpn/connection_title.h"

namespace rv::test {

World::World() {
  dialogs = std::make_unique<sim::SimDialogs>(app.forms);
  view = std::make_unique<HeadlessView>(sched);
  app.platform.runtime = &sched;
  app.platform.process = &process;
  app.platform.ras = &ras;
  ras.RegisterCommands(process);
  app.platform.dialogs = dialogs.get();
  app.platform.shell = &shell;
  app.platform.http = &http;
  app.platform.netConnections = &net;
  process.AddHandler([this](const std::string& command) { return net.HandleCommand(command); });
  // mkdtemp rewrites the XXXXXX in place and returns null on failure, so the store then falls back
  // to the fixed folder, which the destructor still removes.
  char root[] = "/tmp/rovanta-browser-XXXXXX";
  browser = std::make_unique<FolderBrowserStore>(mkdtemp(root) ? root : "/tmp/rovanta-browser");
  browser->CreateLayout();
  app.platform.browserStore = browser.get();
  app.forms.SetView(view.get());
  char folder[] = "/tmp/rovanta-world-XXXXXX";
  // On failure programDir is exactly "/tmp", the value the destructor checks so that it never
  // removes /tmp itself.
  programDir = mkdtemp(folder) ? folder : "/tmp";
  files = std::make_unique<FilesPosix>(programDir);
  app.platform.midi = &midi;
  app.platform.files = files.get();
  app.platform.profile = &profile;
  app.config.programDir = programDir;
  // Done last, once every backend it watches has been assigned.
  WatchLineInvariants();
}

void World::WatchLineInvariants() {
  // Each scheduler turn samples the checks at the virtual time of that turn.
  sched.OnTurn([this](int64_t now) { checks.Sample(now); });
  // One callback is shared by all backends, so their actions land in the same record in the order
  // they happen.
  auto acted = [this](const std::string& action) { checks.Acted(action); };
  ras.WatchActions(acted);
  // Only the connection named kConnectionTitle is watched for breaches.
  ras.WatchLine(kConnectionTitle, [this](const std::string& what) { checks.Breach(what); });
  process.WatchActions(acted);
  shell.WatchActions(acted);
  midi.WatchActions(acted);
  net.WatchActions(acted);
  dialogs->WatchActions(acted);
  view->WatchActions(acted);
}

void World::Finish() {
  // Finish can run twice, once from a wrapper such as StaticLine's destructor and again from this
  // class's destructor, so the flag makes the second call do nothing.
  if (finished_) return;
  finished_ = true;
  if (checks.ViolationCount() > 0) {
    // With no test running, ADD_FAILURE has nowhere to attach, so the summary goes to stderr.
    if (testing::UnitTest::GetInstance()->current_test_info())
      ADD_FAILURE() << checks.Summary();
    else
      std::fprintf(stderr, "%s\n", checks.Summary().c_str());
  }
  // The checks stop first, and then the scheduler ends the program's threads.
  checks.Stop();
  sched.Shutdown();
}

World::~World() {
  // The program's threads end here, so none of them is still running when its folders are removed
  // below.
  Finish();
  std::error_code ignored;
  // The error_code overloads keep remove_all from throwing inside a destructor.
  std::filesystem::remove_all(browser->root(), ignored);
  if (programDir != "/tmp") std::filesystem::remove_all(programDir, ignored);
}

void World::Start(Edition edition) {
  app.config.edition = edition;
  const std::string listFile = programDir + "/rovantalist.ini";
  // Only for the dynamic edition, only when provisionServerList is set, and only when the test has
  // not already written its own list.
  if (edition == Edition::Dynamic && provisionServerList && !std::filesystem::exists(listFile))
    files->WriteWhole(listFile, "[{\"name\":\"sandbox-city\",\"status\":\"1\",\"address\":\"vpn.sandbox\"}]");
  sched.StartUi([this] {
    // The hook runs on the UI thread just before StartProgram, so it sees the fully wired app.
    if (beforeStart) beforeStart(app);
    StartProgram(app);
  });
  // RunFor(0) runs everything due now without advancing the clock, which lets the UI thread
  // present its window before Start returns.
  sched.RunFor(0);
}

void World::OnUi(std::function<void()> action) { sched.PostUi(std::move(action)); }

void World::Click(const std::string& window, const std::string& control) {
  // The window is looked up when the closure runs on the UI thread, not when the input is posted.
  OnUi([this, window, control] { app.forms.UserClick(app.forms.Get(window), control); });
}

void World::MouseDown(const std::string& window, const std::string& control) {
  OnUi([this, window, control] { app.forms.UserMouseDown(app.forms.Get(window), control); });
}

void World::Type(const std::string& window, const std::string& control, const std::string& text) {
  OnUi([this, window, control, text] { app.forms.UserType(app.forms.Get(window), control, text); });
}

void World::Leave(const std::string& window, const std::string& control) {
  OnUi([this, window, control] { app.forms.UserLeave(app.forms.Get(window), control); });
}

void World::Menu(const std::string& window, const std::string& action) {
  OnUi([this, window, action] { app.forms.UserMenu(app.forms.Get(window), action); });
}

void World::Scroll(const std::string& window, const std::string& control, int position) {
  OnUi([this, window, control, position] {
    app.forms.UserScroll(app.forms.Get(window), control, position);
  });
}

void World::SelectRow(const std::string& window, const std::string& control, int row) {
  OnUi([this, window, control, row] { app.forms.UserSelectRow(app.forms.Get(window), control, row); });
}

void World::DoubleClickRow(const std::string& window, const std::string& control, int row) {
  OnUi([this, window, control, row] { app.forms.UserDoubleClickRow(app.forms.Get(window), control, row); });
}

void World::Close(const std::string& window) {
  OnUi([this, window] { app.forms.Destroy(app.forms.Get(window)); });
}

std::string World::Text(const std::string& window, const std::string& control) {
  // This reads the control directly from the calling thread and does not go through the UI thread.
  return app.forms.Get(window).Text(control);
}

bool World::RunUntilText(const std::string& window, const std::string& control,
                         const std::string& text, int64_t maxMs) {
  // The match must be exact. Capturing by reference is fine because RunUntil returns before the
  // arguments go out of scope.
  return RunUntil([&] { return Text(window, control) == text; }, maxMs);
}

}  // namespace rv::test
