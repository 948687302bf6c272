#include "framework/util/math_extend.h"

#include "platform/log/log.h"

#include <string>
#include <utility>

namespace OrvoFramework {

bool MathExtend::Percent(int percent) { return percent >= platform::Random::Range(0, 100); }

void MathExtend::QuickSort(std::vector<int>& Nums, int IndexLeft, int IndexRight) {
  if (IndexLeft >= IndexRight) return;
  if (IndexLeft < 0 || static_cast<size_t>(IndexRight) >= Nums.size()) {
    platform::log::Error("QuickSort: range " + std::to_string(IndexLeft) + ".." + std::to_string(IndexRight) +
                         " is outside a list of " + std::to_string(Nums.size()));
    return;
  }
  SortRange(Nums, IndexLeft, IndexRight);
}

void MathExtend::SortRange(std::vector<int>& Nums, int left, int right) {
  while (left < right) {
    const int pivot = Nums[left];
    int i = left, j = right;
    while (i < j) {
      while (i < j && Nums[j] >= pivot) --j;
      while (i < j && Nums[i] <= pivot) ++i;
      Swap(Nums, i, j);
    }
    Swap(Nums, left, i);
    // Recurse into the shorter side and loop on the longer one, so that the stack stays
    // logarithmic even for input that is already sorted one way or the other.
    if (i - left < right - i) {
      SortRange(Nums, left, i - 1);
      left = i + 1;
    } else {
      SortRange(Nums, i + 1, right);
      right = i - 1;
    }
  }
}

void MathExtend::Swap(std::vector<int>& Nums, int index1, int index2) {
  std::swap(Nums[index1], Nums[index2]);
}

}  // namespace OrvoFramework
