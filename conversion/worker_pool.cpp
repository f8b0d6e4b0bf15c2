/*
 * Runs tasks on threads that share one queue and take from its front in the order of Submit.
 * mutex_ guards the queue and the ending flag, and wake_ tells waiting workers that one of them
 * changed. Submit only queues, so a task runs only if Start has made at least one worker.
 */
#include "conversion/worker_pool.h"

#include <system_error>

#include "numbers/fpu_control.h"

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int WorkerPool::Start() {
  if (!started_) {
    started_ = true;
    threads_.reserve(static_cast<std::size_t>(wanted_ > 0 ? wanted_ : 0));
    try {
      for (int i = 0; i < wanted_; ++i) threads_.emplace_back(&WorkerPool::Work, this);
    } catch (const std::system_error&) {
      // No more threads to be had: the ones made serve.
    }
  }
  return static_cast<int>(threads_.size());
}

void WorkerPool::Submit(std::function<void()> task) {
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::Work() {
  SetExtendedPrecisionControlWord();
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested under the lock before sleeping, so a task or an end announced
      // earlier is not missed.
      wake_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
      if (ending_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs outside the lock, so that other workers can take tasks meanwhile.
    try {
      task();
    } catch (...) {
      // The task's owner learns of its failure its own way.
    }
  }
}
