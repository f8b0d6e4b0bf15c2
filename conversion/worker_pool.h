// The worker threads of one conversion run. They are made when the run first
// needs them and ended when the pool is destroyed, however the run ends.
// Each sets the x87 control word the number forms rely on when it starts: a
// new thread's word is the system's default, not the one the program set at
// start-up. Portable (std::thread), no Windows headers.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  explicit WorkerPool(int threads) : wanted_(threads) {}
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Ends every worker at once: tasks still queued are not run (their owner
  // waits for its own tasks before it goes, see PointLinePipeline).
  ~WorkerPool();

  // Starts the workers on the first call; answers how many run. When the
  // system refuses a thread, the pool runs with those it has (maybe none,
  // and then the caller does the work itself).
  int Start();

  // Runs `task` on a worker. A task must not throw: what escapes is dropped
  // so that the worker keeps serving.
  void Submit(std::function<void()> task);

 private:
  void Work();

  const int wanted_;
  bool started_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};
