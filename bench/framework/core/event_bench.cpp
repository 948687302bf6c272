// One send on the event bus with the handlers the game has for its restart event: a component
// bound by member function (the cup), a plain object bound by member function and a lambda.
//
//   BM_EventSend          nobody records the run's events (tests, tools)
//   BM_EventSendRecorded  a subscriber on the event log, as the app's recorder is in every run
//                         (its own work is a counter here; the log entry is still built)

#include "bench/support/counted.h"
#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "platform/log/event_log.h"
#include "platform/scene/engine.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace OrvoFramework;

namespace {

struct Cup : platform::Component {
  SL_COMPONENT(Cup)
 public:
  int restarts = 0;
  void OnReStart(const ReStartEvent&) { ++restarts; }
};

struct Row {
  int number = 5;
  void OnReStart(const ReStartEvent&) { number = 0; }
};

struct Bus {
  platform::Engine engine;
  Row row;
  int lambdaCalls = 0;
  Cup& cup = engine.CreateObject("Cup").AddComponent<Cup>();

  Bus() {
    EventManager& bus = *EventManager::OrvoInstance();
    bus.Register<ReStartEvent>({&cup, &Cup::OnReStart});
    bus.Register<ReStartEvent>({&row, &Row::OnReStart});
    bus.Register<ReStartEvent>([this](const ReStartEvent&) { ++lambdaCalls; });
    bus.Send<ReStartEvent>();  // warm
  }
};

void Run(benchmark::State& state, Bus& bus) {
  EventManager& events = *EventManager::OrvoInstance();
  slbench::CountAllocations(state, "allocs/send", [&] { events.Send<ReStartEvent>(); });
  state.counters["handlers"] = 3;
  if (bus.cup.restarts != bus.lambdaCalls || bus.row.number != 0)
    state.SkipWithError("a handler was not called");
}

void BM_EventSend(benchmark::State& state) {
  Bus bus;
  Run(state, bus);
}
BENCHMARK(BM_EventSend);

void BM_EventSendRecorded(benchmark::State& state) {
  Bus bus;
  long recorded = 0;
  platform::Callback<void(std::string_view, const nlohmann::json&)> recorder =
      [&](std::string_view, const nlohmann::json&) { ++recorded; };
  platform::EventSink().Add(recorder);
  Run(state, bus);
  platform::EventSink().Remove(recorder);
  if (recorded == 0) state.SkipWithError("nothing reached the event log");
}
BENCHMARK(BM_EventSendRecorded);

}  // namespace
