#include "core/register_with_core.h"

#include <cstring>

#include "core/HKLCore5Lib.h"

extern "C" void __stdcall CoreNotify(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t) {}

void RegisterWithCore() {
  // The library may keep the name pointer after the call, so the name lives in
  // a buffer that lasts as long as the program.
  static constexpr char kConfigurationName[] = "CHANNEL5.INI";
  static char configurationName[sizeof kConfigurationName];
  std::memcpy(configurationName, kConfigurationName, sizeof kConfigurationName);
  AppRegister(configurationName, CoreNotify, 1);
}
