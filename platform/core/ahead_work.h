#pragma once
// Work done ahead on worker threads: results made by key (a file to decode, say) while the frames
// go on, kept until a load takes them. A worker logs nothing; a key whose work failed leaves no
// result, and the load that comes for it does the work itself and says why.
//
// Where no thread can be started (a build without threads, such as the page's), nothing is done
// ahead and every key counts as ready: each load does its own work.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

template <class Key, class Result>
class AheadWork {
 public:
  // `work` makes the result of a key on a worker (nullopt: it failed); `drop` frees a result that
  // nobody took. At most `threads` workers, started as work comes.
  AheadWork(size_t threads, std::function<std::optional<Result>(const Key&)> work,
            std::function<void(Result&)> drop = {})
      : _threads(threads), _work(std::move(work)), _drop(std::move(drop)) {}
  AheadWork(const AheadWork&) = delete;
  AheadWork& operator=(const AheadWork&) = delete;
  ~AheadWork() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
    if (_drop)
      for (auto& [key, job] : _jobs)
        if (job.result) _drop(*job.result);
  }

  // Queues the work of `key`, once (a key already queued, under way or done is left as it is).
  void Start(Key key) {
    std::lock_guard lock(_mutex);
    if (_noWorkers || _jobs.count(key)) return;
    _jobs.emplace(key, Job{});
    _queue.push_back(std::move(key));
    if (_workers.size() < _threads) {
      try {
        _workers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        if (_workers.empty()) {
          _noWorkers = true;
          _jobs.clear();
          _queue.clear();
          return;
        }
      }
    }
    _wake.notify_one();
  }
  // Taking the result of `key` would not wait: it is there, or no work was started for it.
  bool Ready(const Key& key) {
    std::lock_guard lock(_mutex);
    if (_noWorkers) return true;
    auto it = _jobs.find(key);
    return it == _jobs.end() || it->second.done;
  }
  // The result of `key`, waiting for it if its work is under way; nullopt when none was started,
  // it failed, or it had not begun (then it is called off, and the caller does the work itself).
  std::optional<Result> Take(const Key& key) {
    std::unique_lock lock(_mutex);
    auto it = _jobs.find(key);
    if (it == _jobs.end()) return std::nullopt;
    if (!it->second.started) {
      std::erase(_queue, key);
      _jobs.erase(it);
      return std::nullopt;
    }
    _done.wait(lock, [&] { return it->second.done; });
    std::optional<Result> result = std::move(it->second.result);
    _jobs.erase(it);
    return result;
  }

 private:
  struct Job {
    bool started = false, done = false;
    std::optional<Result> result;
  };

  void Work() {
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
      if (_stop) return;
      const Key key = std::move(_queue.front());
      _queue.pop_front();
      _jobs[key].started = true;
      lock.unlock();
      std::optional<Result> result = _work(key);
      lock.lock();
      Job& job = _jobs[key];
      job.result = std::move(result);
      job.done = true;
      _done.notify_all();
    }
  }

  const size_t _threads;
  const std::function<std::optional<Result>(const Key&)> _work;
  const std::function<void(Result&)> _drop;
  std::mutex _mutex;
  std::condition_variable _wake, _done;
  std::map<Key, Job> _jobs;
  std::deque<Key> _queue;
  std::vector<std::thread> _workers;
  bool _noWorkers = false;  // no worker could be started
  bool _stop = false;
};

}  // namespace platform
