// What decides a hand-over of paths from a start of the window program to an
// open window: a word in a small shared memory of its own (a named file
// mapping the start makes), which the start and the window each try to
// change once, atomically, from "offered". The window takes the paths (or
// refuses them when it is ending) only if it changes the word first; the
// start gives up waiting only if it does. So a hand-over is decided once:
// delivered after its start gave up, it is ignored, and a start never both
// hands its paths over and converts them itself.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "win32/win32_handle.h"

enum class HandOverState : LONG {
  kOffered = 0,    // nothing is decided yet
  kTaken = 1,      // the window took the paths
  kWithdrawn = 2,  // the start gave up waiting
  kRefused = 3,    // the window has reached its end and takes nothing more
  kCancelled = 4,  // the start that was to take them was cancelled by its user
};

// The name of the `attempt`th claim (from 1) of the start with this process
// id: the names only this program's starts make.
std::wstring HandOverClaimName(DWORD processId, unsigned attempt);

class HandOverClaim {
 public:
  // A new claim of this process, offered; nothing when none can be made.
  static std::optional<HandOverClaim> Offer();
  // The claim of that name, made by a start that still waits for its answer;
  // nothing when there is none (the start has ended) or the name is not one
  // of this program's claims.
  static std::optional<HandOverClaim> Open(std::wstring_view name);

  HandOverClaim(HandOverClaim&& other) noexcept;
  HandOverClaim& operator=(HandOverClaim&&) = delete;
  HandOverClaim(const HandOverClaim&) = delete;
  HandOverClaim& operator=(const HandOverClaim&) = delete;
  ~HandOverClaim();

  const std::wstring& Name() const { return name_; }
  // Changes the state to `decision` if it is still offered; answers the
  // state found, so kOffered means that this side decided.
  HandOverState Decide(HandOverState decision);
  HandOverState State() const;

 private:
  HandOverClaim(std::wstring name, UniqueHandle mapping, volatile LONG* word);

  std::wstring name_;
  UniqueHandle mapping_;
  volatile LONG* word_;  // the mapping's view
};
