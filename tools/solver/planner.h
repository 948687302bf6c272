#pragma once
// Proposes guide lines from a layout's geometry: for each stream that misses the cup, a line that
// catches it (under the nozzle, or under the end of the wall it slides off) and slopes down to a
// point from which the stream falls into the cup, or two such lines one after the other.

#include "tools/solver/geometry.h"

#include <vector>

namespace solver {

// The screen's nozzle i as a stream source.
Vector2 NozzleSource(int nozzle);

// Up to `limit` ways (each one or two lines added to `current`) that bring the stream from
// `source` into the cup without sending any of `keep` out of it, shortest first. One way without
// lines when the stream already goes in.
std::vector<std::vector<Line>> WaysInto(const Layout& layout, const std::vector<Line>& current,
                                        Vector2 source, const std::vector<Vector2>& keep, int limit);

// Candidate line sets that bring every source into the cup, the shortest first: the first
// source that needs lines branches into `branches` ways, the later ones take their shortest
// way that fits. Sources without any way are left out (the simulation shows they miss).
std::vector<std::vector<Line>> LineSets(const Layout& layout, const std::vector<Vector2>& sources,
                                        int branches);

}  // namespace solver
