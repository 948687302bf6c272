// sodaline: parses the command line and hands over to platform/app.

#include <csignal>
#include <iostream>

#include "platform/app/options.h"
#include "platform/app/runner.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a reader that went away is a failed write, not a killed run
  platform::app::ParsedCommandLine parsed = platform::app::ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (!parsed.options) return parsed.exitCode;
  parsed.options->defaultAssetsDir = SODALINE_SOURCE_ASSETS;
  return platform::app::Run(*parsed.options, {}, std::cin, std::cout, std::cerr);
}
