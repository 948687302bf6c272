/*
 * Pushes and pops through a queue and checks order, size and reuse after emptying, then the
 * lifetime of a popped element. Drain empties the queue it is given, so the first test can push
 * again afterwards.
 */
#include "framework/pool/ring_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using OrvoFramework::RingQueue;

namespace {

std::vector<int> Drain(RingQueue<int>& q) {
  std::vector<int> out;
  while (!q.empty()) {
    out.push_back(q.front());
    q.pop_front();
  }
  return out;
}

// Growing while the elements wrap round the end of the buffer keeps them in order.
TEST(RingQueueTest, StaysFirstInFirstOutAcrossWrapsAndGrowth) {
  RingQueue<int> q;
  int next = 0, expected = 0;
  for (int round = 0; round < 5; ++round) {
    // The five rounds push 6, 9, 12, 15 and 18 elements and pop 4 each, so 60 go in, 20 come out
    // and 40 remain.
    for (int i = 0; i < 6 + 3 * round; ++i) q.push_back(next++);
    for (int i = 0; i < 4; ++i, ++expected) {
      ASSERT_EQ(q.front(), expected);
      q.pop_front();
    }
  }
  EXPECT_EQ(q.size(), size_t(next - expected));
  std::vector<int> rest;
  for (int i = expected; i < next; ++i) rest.push_back(i);
  EXPECT_EQ(Drain(q), rest);
  q.push_back(99);  // an emptied queue works again
  EXPECT_EQ(Drain(q), std::vector<int>{99});
}

TEST(RingQueueTest, ATakenElementIsReleasedAtOnce) {
  RingQueue<std::shared_ptr<int>> q;
  auto shared = std::make_shared<int>(1);
  q.push_back(shared);
  q.pop_front();
  // The local pointer is the sole owner left; a copy kept in the popped slot would make this 2.
  EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
