#pragma once

// The user's app colour scheme and client-area animation setting, read from the Windows registry
// and system parameters.
#include <windows.h>

#include <optional>

namespace tollvane::host::win32 {

enum class AppsColorScheme { Unknown, Dark, Light };

// Where Windows keeps the app colour scheme, below the user's registry root.
inline constexpr wchar_t PERSONALIZE_KEY[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t APPS_USE_LIGHT_THEME[] = L"AppsUseLightTheme";

// AppsUseLightTheme under `root`\PERSONALIZE_KEY: a DWORD 0 is dark, any other DWORD light; a
// missing key or value, or one of another type, is Unknown (the system says nothing).
AppsColorScheme readAppsColorScheme(HKEY root = HKEY_CURRENT_USER);

// The "animate controls and elements inside windows" setting; empty when the system does not say.
std::optional<bool> readClientAreaAnimation();
// Reduced motion is asked for when client-area animation is off; unknown means animations stay.
inline bool reducedMotion(std::optional<bool> clientAreaAnimation) {
    return !clientAreaAnimation.value_or(true);
}

} // namespace tollvane::host::win32
