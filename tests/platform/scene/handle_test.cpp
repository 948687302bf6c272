/*
 * Checks that handles turn false once their object is destroyed, stay false when its slot is
 * reused, assert when dereferenced dead, and come out empty for a wrong type. The last test checks
 * which objects the finders pass by.
 */
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Marker : public Component {
  SL_COMPONENT(Marker)
};

// Turns a failed assertion into an exception, which leaves the dereference before the call on the
// dead object is made.
void ThrowingHook(const char*, const char* message, const char*, int) { throw std::runtime_error(message); }

TEST(HandleTest, HandleToARecycledSlotStaysFalse) {
  Engine engine;
  Ref<SceneObject> old(engine.CreateObject("a"));
  engine.Destroy(*old);
  engine.FlushDestroyed();
  EXPECT_FALSE(old);
  // The freed slot is reused by the next object; the generation tells them apart.
  Ref<SceneObject> fresh(engine.CreateObject("b"));
  EXPECT_TRUE(fresh);
  EXPECT_FALSE(old);
  EXPECT_FALSE(old == fresh);
}

TEST(HandleTest, DereferencingADeadHandleAsserts) {
  Engine engine;
  Ref<Marker> m(engine.CreateObject("a").AddComponent<Marker>());
  engine.Destroy(m->sceneObject());
  engine.FlushDestroyed();
  AssertHook previous = SetAssertHook(&ThrowingHook);
  EXPECT_THROW((void)m->TypeName(), std::runtime_error);
  // The hook outlives the test, so the earlier one is put back.
  SetAssertHook(previous);
}

TEST(HandleTest, AsGivesAnEmptyHandleForTheWrongType) {
  Engine engine;
  SceneObject& o = engine.CreateObject("a");
  Ref<Component> c(o.AddComponent<Marker>());
  EXPECT_TRUE(c.As<Marker>());
  Ref<Object> asObject(o);
  EXPECT_FALSE(asObject.As<Component>());
}

TEST(HandleTest, FindSkipsInactiveObjectsAndDestroyRequests) {
  Engine engine;
  SceneObject& a = engine.CreateObject("x");
  SceneObject& parent = engine.CreateObject("p");
  engine.CreateObject("y", &parent.transform()).SetTag("Line");
  EXPECT_EQ(engine.FindObject("x"), &a);
  parent.SetActive(false);
  EXPECT_EQ(engine.FindObject("y"), nullptr);
  EXPECT_EQ(engine.FindWithTag("Line"), nullptr);
  parent.SetActive(true);
  EXPECT_NE(engine.FindWithTag("Line"), nullptr);
  // Only a request, with no flush after it, yet the finder passes the object by at once.
  engine.Destroy(a);
  EXPECT_EQ(engine.FindObject("x"), nullptr);
}

}  // namespace
