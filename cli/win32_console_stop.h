// How the console converter is asked to stop: Ctrl+C and Ctrl+Break (an
// interruption), the console closed, logoff and shutdown (the session ends).
// Either way the run stops at its next point; when the session ends, the
// system ends the process as soon as the handler returns, so the handler
// first waits, within the few seconds the system gives, until the
// conversion in progress has removed its incomplete output.
#pragma once

#include <windows.h>

#include <atomic>

#include "win32/win32_handle.h"

class ConsoleStop {
 public:
  enum class Cause { kNone, kInterrupted, kSessionEnding };

  // Installs the console's control handler for this object (one at a time).
  ConsoleStop();
  ~ConsoleStop();
  ConsoleStop(const ConsoleStop&) = delete;
  ConsoleStop& operator=(const ConsoleStop&) = delete;

  bool Requested() const { return cause_.load() != Cause::kNone; }
  Cause Why() const { return cause_.load(); }
  // Signalled once a stop is requested: a wait for anything else can wait
  // for this too.
  HANDLE Event() const { return requested_.get(); }

  // A conversion is in progress while one lives: a session that ends waits
  // for its end.
  class Busy {
   public:
    explicit Busy(ConsoleStop& stop);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    ConsoleStop& stop_;
  };

 private:
  static BOOL WINAPI OnControl(DWORD event);
  void Request(Cause cause);

  std::atomic<Cause> cause_{Cause::kNone};
  UniqueHandle requested_;  // manual reset: stays signalled
  UniqueHandle idle_;       // manual reset: signalled while no conversion is in progress
};
