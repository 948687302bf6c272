#pragma once
// A percent roll, a random pick and an in-place integer quick sort. The random helpers draw from
// the current engine's random source, so a seeded run repeats its rolls.

#include "platform/random/random.h"

#include <cstddef>
#include <ranges>
#include <vector>

namespace OrvoFramework {

struct MathExtend {
  // True when `percent` >= a uniform integer 0..99: 0 hits one time in a hundred, 99 and more
  // always, a negative value never.
  static bool Percent(int percent);

  // An element at a uniform random index, or nullptr for an empty range.
  template <std::ranges::random_access_range R>
  requires std::ranges::sized_range<R>
  static auto GetRandomValue(R& values) -> decltype(&*std::ranges::begin(values)) {
    const auto n = std::ranges::size(values);
    if (n == 0) return nullptr;
    const int index = platform::Random::Range(0, static_cast<int>(n));
    return &*(std::ranges::begin(values) + index);
  }

  // Sorts Nums[IndexLeft..IndexRight] (both inclusive) ascending, in place. A range that does
  // not lie inside the list is logged and left alone.
  static void QuickSort(std::vector<int>& Nums, int IndexLeft, int IndexRight);

 private:
  static void Swap(std::vector<int>& Nums, int index1, int index2);
  static void SortRange(std::vector<int>& Nums, int left, int right);
};

}  // namespace OrvoFramework
