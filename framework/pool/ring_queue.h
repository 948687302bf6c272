#pragma once
// A first-in, first-out queue in one ring buffer. Unlike std::deque, which frees and allocates a
// block every few dozen elements as a queue cycles through it, the buffer only grows (doubling)
// when the queue holds more than ever before: taking out and putting back allocates nothing.

#include <cstddef>
#include <utility>
#include <vector>

namespace OrvoFramework {

template <class T>
class RingQueue {
 public:
  bool empty() const { return _count == 0; }
  size_t size() const { return _count; }

  // The oldest element; the queue must not be empty.
  T& front() { return _buffer[_head]; }

  void push_back(T value) {
    if (_count == _buffer.size()) Grow();
    _buffer[(_head + _count) % _buffer.size()] = std::move(value);
    ++_count;
  }
  // Drops the oldest element; the queue must not be empty.
  void pop_front() {
    _buffer[_head] = T();
    _head = (_head + 1) % _buffer.size();
    --_count;
  }

 private:
  void Grow() {
    std::vector<T> bigger(_buffer.empty() ? 8 : 2 * _buffer.size());
    for (size_t i = 0; i < _count; ++i) bigger[i] = std::move(_buffer[(_head + i) % _buffer.size()]);
    _buffer = std::move(bigger);
    _head = 0;
  }

  std::vector<T> _buffer;  // _count elements from _head on, wrapping round
  size_t _head = 0;
  size_t _count = 0;
};

}  // namespace OrvoFramework
