#include "framework/util/vector3_extend.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;
using platform::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Vector3ExtendTest, GetAngleSignedIsTheAngleSignedByTheTurnAboutTheAxis) {
  const Vector3 z = Vector3::Forward();
  struct Case {
    Vector3 from, to, axis;
    float degrees;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, z, 90},     {{1, 0, 0}, {0, -1, 0}, z, -90},
      {{1, 0, 0}, {-1, 0, 0}, z, 0},                                       // opposite: no turn about the axis
      {{1, 0, 0}, {3, 3, 0}, z, 45},                                       // lengths do not change the angle
      {{2, 0, 0}, {-1, -1, 0}, z, -135}, {{1, 0, 0}, {0, 1, 0}, -z, -90},  // the other way round the axis
      {{1, 0, 0}, {0, 0, 1}, z, 0},  // the turn is at right angles to the axis
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(Vector3Extend::GetAngleSigned(c.from, c.to, c.axis), c.degrees, 1e-3f);
  }
}

TEST(Vector3ExtendTest, PointsAlongASegment) {
  const Vector3 a{1, 2, 3}, b{5, 2, 0};  // 5 apart
  ExpectNear(Vector3Extend::GetBetweenPointPre(a, b, 0.5f), {3, 2, 1.5f});
  ExpectNear(Vector3Extend::GetBetweenPointPre(a, b, 1), b);
  ExpectNear(Vector3Extend::GetBetweenPointPre(a, a, 0.5f), a);
  ExpectNear(Vector3Extend::GetBetweenPointDis(a, b, 2.5f), {3, 2, 1.5f});
  ExpectNear(Vector3Extend::GetBetweenPointDis(a, b, 10), {9, 2, -3});
}

TEST(Vector3ExtendTest, TryGetIntersectPoint) {
  struct Case {
    const char* name;
    Vector3 a, b, c, d;
    bool hit;
    Vector3 point;
  } cases[] = {
      {"crossing at one interior point", {0, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 0, 0}, true, {2, 2, 0}},
      {"crossing off centre, in 3D", {0, 0, 1}, {2, 0, 1}, {1.5f, -1, 1}, {1.5f, 3, 1}, true, {1.5f, 0, 1}},
      {"collinear overlap counts as parallel", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0}, false, {}},
      {"parallel apart", {0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}, false, {}},
      {"different planes", {0, 0, 0}, {4, 4, 0}, {0, 4, 1}, {4, 0, 1}, false, {}},
      {"lines cross beyond the segments", {0, 0, 0}, {1, 1, 0}, {0, 4, 0}, {4, 0, 0}, false, {}},
      {"touching at an end point", {0, 0, 0}, {2, 2, 0}, {0, 4, 0}, {4, 0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 point{9, 9, 9};
    EXPECT_EQ(Vector3Extend::TryGetIntersectPoint(c.a, c.b, c.c, c.d, point), c.hit);
    ExpectNear(point, c.point);
  }
}

}  // namespace
