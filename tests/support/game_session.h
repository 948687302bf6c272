#pragma once
// One run of the headless game under the automation protocol, talked to command by command, with
// its event log at hand.

#include "tools/drive/process.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sltest {

class GameSession {
 public:
  // Starts `sodaline --headless --automation --data-dir <dataDir> --events <eventsFile>` followed
  // by `extra` (for example {"--assets", dir}).
  GameSession(const std::filesystem::path& dataDir, const std::filesystem::path& eventsFile,
              const std::vector<std::string>& extra = {});
  // Quits the game and waits for it.
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // The answer to `command`; a failed command (or none) fails the test.
  nlohmann::json Do(const std::string& command);
  // The state probe.
  nlohmann::json State();
  // Advances in steps of 0.25 s until `done(state)` holds; false after `seconds`.
  bool WaitFor(const std::function<bool(const nlohmann::json&)>& done, float seconds);
  // Waits until the probe lists the button at `path` ("Panel/child/path") as active.
  bool WaitForButton(const std::string& path, float seconds);
  // `tap <target>` ("ui GamePanel/...", "world Dispenser/..."); true when it was answered ok.
  bool Tap(const std::string& target);

  // Every event of the log of `type`, from the start of the run.
  std::vector<nlohmann::json> Events(const std::string& type) const;
  // The values written to the store at `key`, in order.
  std::vector<nlohmann::json> StoreWrites(const std::string& key) const;

 private:
  std::filesystem::path _events;
  sldrive::Child _child;
};

// How a drink is poured on level one's layout, whose orders are one kind at 100 percent.
struct Pour {
  bool right = true;               // the ordered kind with the wished ice, or a full cup of another kind
  float besideSeconds = 0;         // first, an outlet that pours beside the cup is open this long
  std::vector<std::string> lines;  // automation commands that draw guide lines, drawn first
};

// From the desk to the result panel on level one's layout: Start, the pour, Done, until the
// victory or the fail panel shows. Returns the order that was served.
nlohmann::json Serve(GameSession& game, const Pour& pour);

}  // namespace sltest
