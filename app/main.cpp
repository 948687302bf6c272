// sodaline: parses the command line and hands over to platform/app.

#include "framework/audio/audio_start_up.h"
#include "framework/register_components.h"
#include "framework/ui/ui_automation.h"
#include "game/probe.h"
#include "game/register_components.h"
#include "platform/app/options.h"
#include "platform/app/runner.h"
#include "platform/physics/register.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_components.h"

#include <csignal>
#include <iostream>

// Registers the component types of every layer first, then lets the runner build the engine and
// call back into the hook, so the game's own installers run only once an engine exists.
int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a reader that went away is a failed write, not a killed run
  platform::app::ParsedCommandLine parsed = platform::app::ParseCommandLine(argc, argv, std::cout, std::cerr);
  // Without options there is nothing to run: the parser's own exit code ends the program before
  // anything is registered.
  if (!parsed.options) return parsed.exitCode;
  parsed.options->defaultAssetsDir = SODALINE_SOURCE_ASSETS;

  platform::RegisterPhysicsComponents();
  platform::render::RegisterRenderComponents();
  platform::RegisterUiComponents();
  OrvoFramework::RegisterFrameworkComponents();
  RegisterGameComponents();
  platform::app::AppHooks hooks;
  // Captures nothing; the engine comes in as the argument, since none exists here yet.
  hooks.onEngineReady = [](platform::Engine& engine) {
    InstallGameProbe(engine);
    OrvoFramework::InstallAudioManagerStartUp(engine);
    OrvoFramework::InstallUIAutomation();
  };
  // The runner's result becomes the process's exit status.
  return platform::app::Run(*parsed.options, hooks, std::cin, std::cout, std::cerr);
}
