#include "game/probe.h"

#include "framework/ui/audio_btn_ui.h"
#include "game/dispenser/cup.h"
#include "game/dispenser/ice.h"
#include "game/dispenser/percent.h"
#include "game/dispenser/player_control.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet.h"
#include "game/dispenser/water_outlet_manager.h"
#include "game/frontdesk/customer_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/attempt_record.h"
#include "game/level/game_panel.h"
#include "game/level/game_tutorial.h"
#include "game/level/level_manager.h"
#include "game/level/pause_panel.h"
#include "game/level/see_through_card.h"
#include "game/reward/game_manager.h"
#include "platform/app/state_probe.h"
#include "platform/render/camera.h"
#include "platform/render/liquid_container.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using nlohmann::json;

namespace {

platform::Engine* CurrentEngine() {
  return platform::Engine::HasCurrent() ? &platform::Engine::Current() : nullptr;
}

// The customer at the desk, once it stands there (not while it walks up).
const Customer* CustomerAtDesk() {
  platform::Engine* engine = CurrentEngine();
  const CustomerManager* queue = engine ? engine->FindObjectOfType<CustomerManager>() : nullptr;
  return queue ? queue->CustomerAtDesk() : nullptr;
}

// A screen position written to a tenth of a pixel.
double ScreenCoordinate(float value) { return std::round(value * 10) / 10; }

// The cup, with "screen": the glass's inside in window pixels, [x0, y0, x1, y1] from the top
// left; the liquid rises from y1 (empty) to y0 (full).
json CupState() {
  platform::Engine* engine = CurrentEngine();
  Cup* cup = engine ? engine->FindObjectOfType<Cup>() : nullptr;
  if (!cup) return json();
  json entry = CupProbe(*cup);
  platform::Camera* camera = PlayerControl::DispenserCamera(*engine);
  if (camera && cup->liquidVolume) {
    const auto corners = cup->liquidVolume->InsideCorners();
    const platform::Vector3 a = camera->WorldToScreenPoint(corners[0]);
    const platform::Vector3 b = camera->WorldToScreenPoint(corners[1]);
    entry["screen"] = {ScreenCoordinate(std::min(a.x, b.x)), ScreenCoordinate(std::min(a.y, b.y)),
                       ScreenCoordinate(std::max(a.x, b.x)), ScreenCoordinate(std::max(a.y, b.y))};
  }
  return entry;
}

json OutletsState() {
  json outlets = json::array();
  platform::Engine* engine = CurrentEngine();
  if (!engine) return outlets;
  std::vector<WaterOutlet*> found;
  engine->FindObjectsOfType(found);
  platform::Camera* camera = PlayerControl::DispenserCamera(*engine);
  for (WaterOutlet* o : found) {
    json entry = {{"kind", DrinkNameText(o->drinkName)},
                  {"open", o->opening},
                  {"particles", o->currentShowWaterNumber}};
    if (camera) {
      const platform::Vector3 s = camera->WorldToScreenPoint(o->transform().position());
      entry["screen"] = {ScreenCoordinate(s.x), ScreenCoordinate(s.y)};
    }
    outlets.push_back(std::move(entry));
  }
  return outlets;
}

template <class T>
int CountInUse() {
  platform::Engine* engine = CurrentEngine();
  if (!engine) return 0;
  std::vector<T*> found;
  engine->FindObjectsOfType(found);
  return static_cast<int>(found.size());
}

int CountLines() {
  platform::Engine* engine = CurrentEngine();
  if (!engine) return 0;
  std::vector<platform::SceneObject*> lines;
  engine->FindAllWithTag("Line", lines);
  int n = 0;
  for (platform::SceneObject* o : lines) n += o->isDestroyRequested() ? 0 : 1;
  return n;
}

// FNV-1a over the bits of every particle's position, in creation order: a fingerprint that moves
// as soon as one particle is anywhere else, which is what determinism checks compare.
std::string ParticleHash() {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  };
  if (platform::Engine* engine = CurrentEngine()) {
    std::vector<WaterBall*> balls;
    engine->FindObjectsOfType(balls);
    for (WaterBall* b : balls) {
      const platform::Vector3 p = b->transform().position();
      mix(p.x);
      mix(p.y);
      mix(p.z);
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The level number: the manager's when it runs, else what the store holds (the probe builds no
// manager of its own).
int LevelNumber() {
  platform::Engine* engine = CurrentEngine();
  if (LevelManager* manager = engine ? engine->FindObjectOfType<LevelManager>() : nullptr)
    return manager->levelNumber();
  if (!platform::KeyValueStore::HasCurrent()) return 1;
  return platform::Store::GetInt(LevelManager::kLevelKey, 1);
}

// The dispenser's order card while it is shown: "screen" [x0, y0, x1, y1] in window pixels,
// "alpha" as drawn, "seeThrough" while something lies behind it.
json OrderCardState() {
  platform::Engine* engine = CurrentEngine();
  SeeThroughCard* card = engine ? engine->FindObjectOfType<SeeThroughCard>() : nullptr;
  if (!card || !card->card) return json();
  std::array<platform::Vector3, 4> corners;
  card->card->GetWorldCorners(corners);
  const platform::Vector2 a = platform::UiWorldToScreen(corners[0]),
                          b = platform::UiWorldToScreen(corners[2]);
  return {{"screen",
           {ScreenCoordinate(std::min(a.x, b.x)), ScreenCoordinate(std::min(a.y, b.y)),
            ScreenCoordinate(std::max(a.x, b.x)), ScreenCoordinate(std::max(a.y, b.y))}},
          {"alpha", platform::CanvasGroup::AlphaAt(card->sceneObject())},
          {"seeThrough", card->covering()}};
}

// ---- play feedback: the order rows and the clock's pace ------------------------------------------
// The dispenser's rows, the ones the verdict reads: each kind's amount as its row shows it (the
// cup label's rounding) and whether it is within the tolerance. They stay as they were after Done
// until the next Start; an empty array before the first Start.
json RowsState() {
  json rows = json::array();
  platform::Engine* engine = CurrentEngine();
  const GamePanel* panel = engine ? engine->FindObjectOfType<GamePanel>() : nullptr;
  if (!panel) return rows;
  for (const platform::Ref<ShowNeedDrinkNumberItem>& row : panel->showNeedDrinkNumberItemList) {
    if (!row) continue;
    rows.push_back({{"kind", DrinkNameText(row->drinkName)},
                    {"percent", WholePercent(row->currentNumber)},
                    {"ok", row->GetIsComplete()},
                    {"target", row->needNumber}});
  }
  return rows;
}

// "rows" and "timeScale": the game clock's scale as the engine runs it (pause x speed).
void InstallFeedbackFields() {
  platform::StateProbe::Set("rows", [] { return RowsState(); });
  platform::StateProbe::Set("timeScale", []() -> json {
    return CurrentEngine() ? json(platform::Time::timeScale()) : json(nullptr);
  });
}
// ---- end of play feedback ------------------------------------------------------------------------

}  // namespace

json CupProbe(const Cup& cup) {
  json kinds = json::object();
  for (const auto& [kind, amount] : cup.currentHaveDrinkNumber)
    if (amount > 0) kinds[std::string(DrinkNameText(kind))] = amount;
  return {{"amount", cup.number},      {"capacity", cup.maxNumber},        {"ice", cup.haveIce},
          {"kinds", std::move(kinds)}, {"absorbed", cup.absorbedNumber()}, {"full", cup.IsFull()}};
}

json AttemptProbe(const AttemptRecord& record) {
  return {{"poured", record.poured()},
          {"absorbed", record.absorbed()},
          {"wasted", record.wasted()},
          {"lineLength", record.lineLength()}};
}

void InstallGameProbe(platform::Engine&) {
  // The wallet as shown; null before the game scene has made it.
  platform::StateProbe::Set("coins", []() -> json {
    platform::Engine* engine = CurrentEngine();
    GameManager* gm = engine ? engine->FindObjectOfType<GameManager>() : nullptr;
    return gm ? json(gm->coinNumber.Value()) : json(nullptr);
  });
  platform::StateProbe::Set("level", [] { return json(LevelNumber()); });
  platform::StateProbe::Set("cup", [] { return CupState(); });
  // The figures of the attempt in play (or of the last one, after Done); null before the first.
  platform::StateProbe::Set("attempt", []() -> json {
    platform::Engine* engine = CurrentEngine();
    const AttemptRecord* record = engine ? engine->FindObjectOfType<AttemptRecord>() : nullptr;
    return record ? AttemptProbe(*record) : json();
  });
  platform::StateProbe::Set("outlets", [] { return OutletsState(); });
  platform::StateProbe::Set("orderCard", [] { return OrderCardState(); });
  platform::StateProbe::Set("particles", [] { return json(CountInUse<WaterBall>()); });
  platform::StateProbe::Set("ice", [] { return json(CountInUse<Ice>()); });
  platform::StateProbe::Set("lines", [] { return json(CountLines()); });
  platform::StateProbe::Set("particleHash", [] { return json(ParticleHash()); });
  platform::StateProbe::Set("station", [] {
    platform::Engine* engine = CurrentEngine();
    const GameScenesManager* scenes = engine ? engine->FindObjectOfType<GameScenesManager>() : nullptr;
    return scenes ? json(GameScenesName(scenes->currentGameScene)) : json();
  });
  // The player's switches, as stored, and whether the pause panel holds the game clock.
  platform::StateProbe::Set("settings", [] {
    using Target = OrvoFramework::AudioBtnUI::Target;
    return json{{"sound", OrvoFramework::AudioBtnUI::IsOn(Target::Sound)},
                {"music", OrvoFramework::AudioBtnUI::IsOn(Target::Music)},
                {"vibration", OrvoFramework::AudioBtnUI::IsOn(Target::Vibration)}};
  });
  platform::StateProbe::Set("paused", [] { return json(PausePanel::IsPaused()); });
  // The tutorial step on screen now, by name ("Stage1"), or null when none shows.
  platform::StateProbe::Set("tutorial", []() -> json {
    platform::Engine* engine = CurrentEngine();
    const GameTutorial* tutorial = engine ? engine->FindObjectOfType<GameTutorial>() : nullptr;
    const auto step = tutorial ? tutorial->shownStep() : std::nullopt;
    return step ? json(std::string(OrvoFramework::TutorialNameText(*step))) : json(nullptr);
  });
  platform::StateProbe::Set("order", [] {
    const Customer* customer = CustomerAtDesk();
    return customer ? OrderJson(*customer) : json();
  });
  InstallFeedbackFields();
}
