/*
 * Checks looking up component types by name and listing their fields, using a local component with
 * one field of each kind tested. The listing is driven by VisitFields, so its names and order come
 * from there.
 */
#include "framework/util/reflect_extend.h"

#include "framework/register_components.h"
#include "platform/res/text_asset.h"
#include "platform/scene/component_registry.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;

namespace {

class Record : public platform::Component {
  SL_COMPONENT(Record)

 public:
  // These strings, not the member names, are what the listing reports, and the order of the calls
  // is the order the test expects.
  void VisitFields(platform::FieldVisitor& v) override {
    v("level", _level);
    v("title", _title);
    v("delays", _delays);
    v("data", _data);
  }

 private:
  int _level = 0;
  std::string _title;
  std::vector<float> _delays;
  platform::Ref<platform::TextAsset> _data;
};

TEST(ReflectExtendTest, ScriptsAreRegisteredComponentTypesAndTheirPropertiesAreTheirFields) {
  // Lookup goes by registered name, so both registrations must come before the first GetScript.
  platform::ComponentRegistry::Register<Record>();
  RegisterFrameworkComponents();
  auto record = ReflectExtend::GetScript("Record");
  ASSERT_TRUE(record.has_value());
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& p : ReflectExtend::GetScriptProperty(*record)) got.emplace_back(p.name, p.kind);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"level", "int"}, {"title", "string"}, {"delays", "List"}, {"data", "Asset"}}));

  auto pool = ReflectExtend::GetScript("ObjectPool");
  ASSERT_TRUE(pool.has_value());
  EXPECT_EQ(ReflectExtend::GetScriptProperty(*pool).size(), 2u);
  EXPECT_FALSE(ReflectExtend::GetScript("NoSuchScript").has_value());
  // A handle made by hand for an unknown name yields an empty list, not a failure.
  EXPECT_TRUE(ReflectExtend::GetScriptProperty({"NoSuchScript"}).empty());
}

}  // namespace
