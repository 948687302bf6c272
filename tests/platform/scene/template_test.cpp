/*
 * Writes template JSON into a temporary assets folder, loads it through Resources and checks the
 * object trees that Instantiate builds from it. Data runs from the JSON text through the template
 * into the component fields, which are filled through VisitFields before the hooks run. The hooks
 * of the test components report to one shared list, so that call order and field values can be
 * compared as plain strings. Log lines are captured too, since bad input shows up there while the
 * rest of the tree is still built. Live objects are also copied, and their fields dumped back to
 * JSON.
 */
#include "platform/scene/template.h"

#include "platform/res/text_asset.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_json.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using sltest::LogCapture;
using sltest::TempAssets;

namespace {

// Global because the components' hooks cannot reach the test fixture. The fixture empties it for
// each test, and tests empty it again right before the step whose calls they compare.
std::vector<std::string> g_calls;

class Cup : public Component {
  SL_COMPONENT(Cup)
 public:
  int capacity = 0;
  Color color;
  // Given in JSON as a bare object path such as "Glass/Mouth"; a handle to a component adds its
  // type after a '#', as in "Glass#Cup".
  Ref<Transform> mouth;
  void VisitFields(FieldVisitor& v) override {
    v("capacity", capacity);
    v("color", color);
    v("mouth", mouth);
  }
  void OnCreate() override { g_calls.push_back("Cup.create capacity=" + std::to_string(capacity)); }
  void OnActivate() override { g_calls.push_back("Cup.activate"); }
};

// The values leave a gap at 1, so the number 2 in the JSON has to arrive as the enum's value and
// not as the position of an enumerator.
enum class Kind { kCola = 0, kFanta = 2 };

// Has one field of each kind the template reader must handle: handles to a component, an asset and
// an object, then an enum, a list, a vector, a rotation, a string and a flag.
class Outlet : public Component {
  SL_COMPONENT(Outlet)
 public:
  Ref<Cup> cup;
  Ref<TextAsset> data;
  Ref<SceneObject> owner;
  Kind kind = Kind::kCola;
  std::vector<float> delays;
  Vector3 offset;
  Quaternion turn;
  std::string label;
  bool open = false;
  void VisitFields(FieldVisitor& v) override {
    v("cup", cup);
    v("data", data);
    v("owner", owner);
    v("kind", kind);
    v("delays", delays);
    v("offset", offset);
    v("turn", turn);
    v("label", label);
    v("open", open);
  }
  // Records what the fields hold when the hook runs: they must be set by then.
  void OnCreate() override {
    // Reads capacity through the handle, so "cup=100" proves two things at once: the handle is
    // resolved, and the fields of a Cup further down the tree are set although that Cup's own
    // OnCreate has not run yet.
    g_calls.push_back(std::string("Outlet.create cup=") + (cup ? std::to_string(cup->capacity) : "none") +
                      " data=" + (data ? data->text() : "none"));
  }
  void OnActivate() override { g_calls.push_back("Outlet.activate"); }
};

// A transform with a field of its own. It inherits Transform's constructors and spells out its
// type name, which must equal the name it is registered under and the "type" given in the JSON.
class Wide : public Transform {
 public:
  using Transform::Transform;
  Vector2 size;
  std::string_view TypeName() const override { return "Wide"; }
  void VisitFields(FieldVisitor& v) override { v("size", size); }
};

class TemplateTest : public ::testing::Test {
 protected:
  // Runs anew for each test in the same process, so the same types are registered repeatedly. The
  // text asset must be on disk before a test instantiates a template whose "data" names it.
  TemplateTest() {
    ComponentRegistry::Register<Cup>();
    ComponentRegistry::Register<Outlet>();
    ComponentRegistry::RegisterTransform<Wide>("Wide");
    g_calls.clear();
    assets.Write("Resources/Data/Recipe.txt", "cola");
  }
  // Takes the path as Resources knows it, without folder prefix or extension: "Bad/Case0" is
  // written to Resources/Bad/Case0.json and loaded as "Bad/Case0". The captured log is printed if
  // the load fails.
  const Template& Write(const std::string& path, const std::string& json) {
    assets.Write("Resources/" + path + ".json", json);
    const Template* t = Resources::Load<Template>(path);
    EXPECT_NE(t, nullptr) << logs.Dump();
    return *t;
  }

  // The order of these members matters: the engine's configuration reads assets.dir(), so the
  // folder must exist first. Destruction runs backwards, so the engine goes while the folder and
  // the log capture are still there.
  TempAssets assets;
  LogCapture logs;
  Engine engine{EngineConfig{.assetsDir = assets.dir()}};
};

// Handle paths start at the root of the template, not at the object that holds the component: the
// Cup on Glass writes "Glass/Mouth" for its own child. The Outlet on the root refers forward to a
// Cup that appears later in the text, so handles can be resolved only once the whole tree exists.
constexpr const char* kDispenser = R"({
  "name": "Dispenser", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
  "components": [{"type": "Outlet", "cup": "Glass#Cup", "data": "Data/Recipe", "owner": "",
                  "kind": 2, "delays": [0.5, 1], "offset": [1, 2], "turn": [0, 0, 0, 2],
                  "label": "left", "open": true}],
  "children": [
    {"name": "Glass", "components": [{"type": "Cup", "capacity": 100, "color": "#FF800080",
                                      "mouth": "Glass/Mouth"}],
     "children": [{"name": "Mouth", "transform": {"position": [0, 1, 0]}}]},
    {"name": "Spare", "active": false, "components": [{"type": "Cup"}]}
  ]})";

TEST_F(TemplateTest, InstanceIsBuiltWithFieldsSetBeforeHooksRunInHierarchyOrder) {
  const Template& t = Write("Dispenser", kDispenser);
  SceneObject& parent = engine.CreateObject("Stand");
  // Moves the parent away from the origin to tell local from world placement: were the template's
  // position taken as a world position, localPosition would come out as (-9, 2, 3) instead of (1,
  // 2, 3).
  parent.transform().SetPosition({10, 0, 0});
  g_calls.clear();

  SceneObject& o = Instantiate(t, &parent.transform());

  // Root first, then the active child; the inactive child's component waits for activation.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Outlet.create cup=100 data=cola", "Outlet.activate",
                                               "Cup.create capacity=100", "Cup.activate"}));
  EXPECT_EQ(o.name(), "Dispenser");
  EXPECT_EQ(o.layer(), 3);
  EXPECT_EQ(o.parent(), &parent);
  EXPECT_EQ(o.transform().localPosition(), Vector3(1, 2, 3));  // the template's local placement
  // The angles pass through a quaternion and back, so the comparison allows for rounding.
  EXPECT_NEAR(o.transform().localEulerAngles().z, 90, 1e-3);
  EXPECT_EQ(o.transform().localScale(), Vector3(2, 2, 2));

  auto* outlet = o.GetComponent<Outlet>();
  ASSERT_NE(outlet, nullptr);
  SceneObject& glass = o.GetChild(0);
  // Compared by address, so it must be the Cup of this very instance and not just one with equal
  // fields.
  EXPECT_EQ(outlet->cup.Get(), glass.GetComponent<Cup>());
  EXPECT_EQ(outlet->owner.Get(), &o);
  EXPECT_EQ(outlet->kind, Kind::kFanta);
  EXPECT_EQ(outlet->delays, (std::vector<float>{0.5f, 1}));
  // The JSON gives two numbers, [1, 2]; the missing z stays 0.
  EXPECT_EQ(outlet->offset, Vector3(1, 2, 0));
  EXPECT_EQ(outlet->turn, Quaternion());  // normalised
  EXPECT_EQ(outlet->label, "left");
  EXPECT_TRUE(outlet->open);
  EXPECT_EQ(glass.GetComponent<Cup>()->mouth.Get(), &glass.GetChild(0).transform());
  const Color c = glass.GetComponent<Cup>()->color;
  // The digits of "#FF800080" are red FF, green 80, blue 00, alpha 80, and hex 80 is 128. Had
  // alpha been read first, green would be 00 and alpha FF, and both checks would fail.
  EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);

  g_calls.clear();
  // The first activation runs the create hook that was held back while the object was inactive.
  // Its JSON names no capacity, so the member's initial 0 is reported.
  o.GetChild(1).SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Cup.create capacity=0", "Cup.activate"}));
  // Warnings count too: a key in the template that matched no field would show up here.
  EXPECT_EQ(logs.Count(LogLevel::kError) + logs.Count(LogLevel::kWarning), 0u) << logs.Dump();
}

TEST_F(TemplateTest, InstancesShareTheAssetsTheirTemplateRefersTo) {
  const Template& t = Write("Dispenser", kDispenser);
  // Taken after the template itself is loaded, so that the count below covers just what
  // instantiating loads.
  const uint64_t before = Resources::loadCount();
  SceneObject& a = Instantiate(t);
  SceneObject& b = Instantiate(t);
  // One load for two instances: the first one fetches Data/Recipe, and the second gets the same
  // asset.
  EXPECT_EQ(Resources::loadCount(), before + 1);
  EXPECT_EQ(a.GetComponent<Outlet>()->data.Get(), b.GetComponent<Outlet>()->data.Get());
  // Unloaded behind the template's back: the next instance loads it again.
  Resources::UnloadAsset(*a.GetComponent<Outlet>()->data);
  SceneObject& c = Instantiate(t);
  EXPECT_TRUE(c.GetComponent<Outlet>()->data);
  // Two loads in all: one for the first instance, and one for the third after the unload.
  EXPECT_EQ(Resources::loadCount(), before + 2);
}

// Each case puts one faulty child below a sound root and expects exactly one error that names both
// the file and the offending key or type.
TEST_F(TemplateTest, BadDataIsLoggedWithFileAndKeyAndSkipped) {
  struct Case {
    const char* name;
    const char* node;  // inserted as the root's only child
    const char* key;   // must appear in the error
  };
  // The numeric cases fail for different reasons: 1.5 would lose its fraction,
  // 18446744073709551615 is 2^64 - 1 and exceeds even a signed 64-bit integer, and 1e30 is a valid
  // float that no built-in integer can hold, so it must be checked before it is converted. Layer
  // 32 is the first number past the accepted range.
  const Case kCases[] = {
      {"unknown component", R"({"name": "C", "components": [{"type": "Teapot"}]})", "Teapot"},
      {"component without type", R"({"name": "C", "components": [{"capacity": 1}]})", "\"type\""},
      {"wrong value type", R"({"name": "C", "components": [{"type": "Cup", "capacity": "lots"}]})",
       "\"capacity\""},
      {"fractional int", R"({"name": "C", "components": [{"type": "Cup", "capacity": 1.5}]})",
       "\"capacity\""},
      {"int out of range",
       R"({"name": "C", "components": [{"type": "Cup", "capacity": 18446744073709551615}]})", "\"capacity\""},
      {"float beyond every integer", R"({"name": "C", "components": [{"type": "Cup", "capacity": 1e30}]})",
       "\"capacity\""},
      {"bad colour", R"({"name": "C", "components": [{"type": "Cup", "color": "#12345"}]})", "\"color\""},
      {"missing path", R"({"name": "C", "components": [{"type": "Cup", "mouth": "Nowhere"}]})", "\"mouth\""},
      {"wrong component type", R"({"name": "C", "components": [{"type": "Outlet", "cup": "C#Outlet"}]})",
       "not of the field's type"},
      {"missing asset", R"({"name": "C", "components": [{"type": "Outlet", "data": "Data/None"}]})",
       "\"data\""},
      {"unsafe asset path", R"({"name": "C", "components": [{"type": "Outlet", "data": "../x"}]})",
       "\"data\""},
      {"unknown layer", R"({"name": "C", "layer": "Nope"})", "\"layer\""},
      {"layer out of range", R"({"name": "C", "layer": 32})", "\"layer\""},
      {"undefined tag", R"({"name": "C", "tag": "Hero"})", "\"tag\""},
      {"bad vector", R"({"name": "C", "transform": {"position": [1, "x", 3]}})", "\"position\""},
      {"unknown transform", R"({"name": "C", "transform": {"type": "Bendy"}})", "\"transform\""},
      {"child not an object", R"(7)", "must be an object"},
      {"node without name", R"({"components": [{"type": "Cup"}]})", "\"name\""},
  };
  // Numbers the files, so that each case has a path of its own. A loaded asset is reused for the
  // same path, so a shared one could bring back an earlier case's template.
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Drops the messages of the case before, or the count of one error would be wrong from the
    // second case on.
    logs.lines.clear();
    const std::string path = "Bad/Case" + std::to_string(n++);
    const Template& t = Write(
        path,
        std::string(R"({"name": "Root", "components": [{"type": "Cup", "capacity": 7}], "children": [)") +
            c.node + "]}");
    SceneObject& o = Instantiate(t);
    EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/" + path + ".json", c.key}), 1u) << logs.Dump();
    // The rest of the tree is intact.
    ASSERT_NE(o.GetComponent<Cup>(), nullptr);
    // 7 differs from the default 0, so this shows that the root's fields were applied and not
    // merely that its Cup exists.
    EXPECT_EQ(o.GetComponent<Cup>()->capacity, 7);
  }
}

// 1e39 is a finite double but no float: such a value is an error naming the node and the key, and
// the field keeps its default.
TEST_F(TemplateTest, NumbersBeyondTheRangeOfAFloatAreErrorsAndLeaveTheDefault) {
  // The key of a list element carries its index, counted from 0: the second entry of "delays" is
  // reported as "delays[1]". In the quaternion case each part fits a float, whose largest value is
  // about 3.4e38, but the length is about 4.2e38 and does not.
  const struct {
    const char* name;
    const char* fields;
    const char* key;
  } kCases[] = {
      {"vector part", R"("offset": [1, -1e39])", "\"offset\""},
      {"list element", R"("delays": [0.5, 1e39])", "\"delays[1]\""},
      {"Euler angle", R"("turn": [0, 1e39, 0])", "\"turn\""},
      {"quaternion too long to normalise", R"("turn": [3e38, 3e38, 0, 1])", "\"turn\""},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    logs.lines.clear();
    const std::string path = "Huge/Case" + std::to_string(n++);
    // The faulty Outlet sits on a child, so the error has to give the node's path from the root,
    // "Root/Tap". The sound "label" comes before the bad field.
    const Template& t =
        Write(path, std::string(R"({"name": "Root", "children": [{"name": "Tap", "components": [)") +
                        R"({"type": "Outlet", "label": "kept", )" + c.fields + "}]}]}");
    SceneObject& o = Instantiate(t);
    EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/" + path + ".json", "Root/Tap", c.key}), 1u)
        << logs.Dump();
    const Outlet* outlet = o.transform().Find("Tap")->sceneObject().GetComponent<Outlet>();
    ASSERT_NE(outlet, nullptr);
    // One bad field does not cost the component its other fields.
    EXPECT_EQ(outlet->label, "kept");
    // A vector is taken whole or not at all: [1, -1e39] must leave (0, 0, 0), not (1, 0, 0).
    EXPECT_EQ(outlet->offset, Vector3());
    EXPECT_EQ(outlet->turn, Quaternion());
    // The length of the list is left open here; what matters is that 1e39 did not get in as
    // infinity.
    for (float d : outlet->delays) EXPECT_TRUE(std::isfinite(d));
  }
  // Two faults in one object, one in the transform and one in a component: each gets its own
  // error, so the first does not end the reading of the node.
  logs.lines.clear();
  SceneObject& o = Instantiate(Write("Huge/Colour", R"({"name": "G", "transform": {"scale": [1, 1e39, 1]},
      "components": [{"type": "Cup", "color": [1e39, 0, 0, 1]}]})"));
  EXPECT_EQ(logs.Count(LogLevel::kError, {"\"scale\""}), 1u) << logs.Dump();
  EXPECT_EQ(logs.Count(LogLevel::kError, {"\"color\""}), 1u) << logs.Dump();
  EXPECT_EQ(o.transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(o.GetComponent<Cup>()->color, Color());
}

// Three ways to fail: text that breaks off, valid JSON whose top level is a list and not an
// object, and a number too large for a double, which the parser refuses like a syntax error. In
// each case Load gives null and an error names the file.
TEST_F(TemplateTest, MalformedTemplateFileIsNoAsset) {
  assets.Write("Resources/Broken.json", R"({"name": "Root", )");
  assets.Write("Resources/List.json", "[1, 2]");
  assets.Write("Resources/Huge.json", R"({"name": "Root", "layer": 1e11111111})");  // no double holds it
  EXPECT_EQ(Resources::Load<Template>("Broken"), nullptr);
  EXPECT_EQ(Resources::Load<Template>("List"), nullptr);
  EXPECT_EQ(Resources::Load<Template>("Huge"), nullptr);
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/Broken.json", "malformed JSON"}), 1u) << logs.Dump();
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/Huge.json", "malformed JSON"}), 1u) << logs.Dump();
  EXPECT_EQ(logs.Count(LogLevel::kError, {"Resources/List.json"}), 1u) << logs.Dump();
}

// A misspelt key gives a warning and not an error, both on the node itself and inside a component.
// Without it a typo would just leave a default in place.
TEST_F(TemplateTest, UnknownFieldNamesAreWarnedAbout) {
  Instantiate(Write("Typo", R"({"name": "R", "colour": 1, "components": [{"type": "Cup", "capacty": 3}]})"));
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"Resources/Typo.json", "\"capacty\""}), 1u) << logs.Dump();
  EXPECT_EQ(logs.Count(LogLevel::kWarning, {"Resources/Typo.json", "\"colour\""}), 1u) << logs.Dump();
}

TEST_F(TemplateTest, CopyOfALiveObjectRemapsInnerHandlesAndKeepsOuterOnes) {
  SceneObject& elsewhere = engine.CreateObject("Elsewhere");
  Cup& outerCup = elsewhere.AddComponent<Cup>();
  SceneObject& original = Instantiate(Write("Dispenser", kDispenser));
  // Differs from the template's (1, 2, 3), so the copy below can be seen to come from the live
  // object and not from its template.
  original.transform().SetLocalPosition({5, 0, 0});
  Outlet& o = *original.GetComponent<Outlet>();
  o.label = "changed at run time";
  SceneObject& spare = original.GetChild(1);
  spare.GetComponent<Cup>()->mouth = &elsewhere.transform();  // points out of the tree
  spare.SetTag("Custom");                                     // tags set in code are copied as they are
  // Forgets the hooks of the original; the list below must hold those of the copy alone.
  g_calls.clear();

  SceneObject& copy = Instantiate(original);

  // The same calls as for an instance built from the template: the copied fields and handles are
  // set before the hooks, and the inactive Spare again stays silent.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Outlet.create cup=100 data=cola", "Outlet.activate",
                                               "Cup.create capacity=100", "Cup.activate"}));
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.transform().localPosition(), Vector3(5, 0, 0));
  Outlet& c = *copy.GetComponent<Outlet>();
  EXPECT_EQ(c.label, "changed at run time");
  // Were the handle copied as it is, it would still point at the original's cup.
  EXPECT_EQ(c.cup.Get(), copy.GetChild(0).GetComponent<Cup>());  // inner: the copy's own cup
  EXPECT_EQ(c.owner.Get(), &copy);
  EXPECT_EQ(c.data.Get(), o.data.Get());  // assets are shared, not reloaded
  EXPECT_EQ(copy.GetChild(0).GetComponent<Cup>()->mouth.Get(), &copy.GetChild(0).GetChild(0).transform());
  EXPECT_FALSE(copy.GetChild(1).activeSelf());
  EXPECT_EQ(copy.GetChild(1).tag(), "Custom");
  EXPECT_EQ(copy.GetChild(1).GetComponent<Cup>()->mouth.Get(), &elsewhere.transform());  // outer: kept
  // The original is untouched.
  EXPECT_EQ(o.cup.Get(), original.GetChild(0).GetComponent<Cup>());
  // Copying wrote nothing into the object outside the tree, which the copy merely refers to.
  EXPECT_EQ(outerCup.capacity, 0);
  EXPECT_EQ(logs.Count(LogLevel::kError), 0u) << logs.Dump();
}

TEST_F(TemplateTest, OtherTransformKindsAreBuiltAndCopiedWithTheirFields) {
  // The "type" inside "transform" picks the class, and that class's own fields stand beside the
  // common ones such as "position".
  SceneObject& o = Instantiate(
      Write("Panel",
            R"({"name": "Panel", "transform": {"type": "Wide", "position": [1, 0, 0], "size": [30, 40]}})"));
  auto* wide = dynamic_cast<Wide*>(&o.transform());
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->size, Vector2(30, 40));
  EXPECT_EQ(wide->localPosition(), Vector3(1, 0, 0));
  // The copy must be of the same class as the live transform; a plain Transform would lose size
  // and fail the cast.
  auto* copied = dynamic_cast<Wide*>(&Instantiate(o).transform());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->size, Vector2(30, 40));
}

TEST_F(TemplateTest, DumpFieldsWritesHandlesAsPathsAndEmptyOnesAsNull) {
  SceneObject& o = Instantiate(Write("Dispenser", kDispenser));
  Outlet& outlet = *o.GetComponent<Outlet>();
  outlet.owner.Reset();
  // Paths in a dump begin with the name of the topmost object, "Dispenser/Glass#Cup", while the
  // template's own text starts below it with "Glass#Cup".
  const nlohmann::json fields = DumpFields(outlet);
  EXPECT_EQ(fields["cup"], "Dispenser/Glass#Cup");
  EXPECT_EQ(fields["data"], "Data/Recipe");
  EXPECT_TRUE(fields["owner"].is_null());
  EXPECT_EQ(fields["kind"], 2);
  // 0.5 and 1 are exact in a float, so the dumped numbers can be compared without a tolerance.
  EXPECT_EQ(fields["delays"], nlohmann::json::parse("[0.5, 1.0]"));
  EXPECT_EQ(DumpFields(*o.GetChild(0).GetComponent<Cup>())["mouth"], "Dispenser/Glass/Mouth");
}

}  // namespace
