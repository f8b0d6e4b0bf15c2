/*
 * Keeps one yes-or-no choice as a DWORD value under the current user's registry key, written and
 * read back through the same two names.
 */
#include "ui/user_settings.h"

#include <windows.h>

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Vantorel";
constexpr wchar_t kWritePictureValue[] = L"WritePicture";

}  // namespace

bool RememberedWritePicture() {
  DWORD value = 0;
  DWORD size = sizeof value;
  // A value of another type fails the call and so reads as false.
  return RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kWritePictureValue, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
             ERROR_SUCCESS &&
         value != 0;
}

bool RememberWritePicture(bool write) {
  const DWORD value = write ? 1 : 0;
  return RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kWritePictureValue, REG_DWORD, &value, sizeof value) ==
         ERROR_SUCCESS;
}
