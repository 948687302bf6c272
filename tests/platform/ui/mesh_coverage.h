#pragma once
// The area and centroid a UI mesh covers, to check geometry without comparing vertices.

#include "platform/ui/graphic.h"

#include <cmath>
#include <cstddef>

namespace sltest {

struct Coverage {
  float area = 0;
  platform::Vector2 centroid;
};

// Area and centroid of the mesh's triangles.
inline Coverage Measure(const platform::UiMesh& mesh) {
  Coverage c;
  platform::Vector2 weighted;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    platform::Vector2 a = mesh.vertices[mesh.indices[i]].position,
                      b = mesh.vertices[mesh.indices[i + 1]].position,
                      d = mesh.vertices[mesh.indices[i + 2]].position;
    float area = std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
    c.area += area;
    weighted += (a + b + d) * (area / 3);
  }
  if (c.area > 0) c.centroid = weighted / c.area;
  return c;
}

}  // namespace sltest
