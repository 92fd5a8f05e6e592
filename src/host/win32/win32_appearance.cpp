/*
 * Reads the user's app colour scheme from the registry and the client-area animation flag from
 * system parameters. A read that fails becomes Unknown or an empty optional.
 */
#include "win32_appearance.h"

namespace tollvane::host::win32 {

AppsColorScheme readAppsColorScheme(HKEY root) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(root, PERSONALIZE_KEY, APPS_USE_LIGHT_THEME, RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return AppsColorScheme::Unknown;
    return value == 0 ? AppsColorScheme::Dark : AppsColorScheme::Light;
}

std::optional<bool> readClientAreaAnimation() {
    BOOL animations = TRUE;
    // On failure the TRUE start value of `animations` is discarded, so it is never returned as an
    // answer.
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        return std::nullopt;
    return animations != FALSE;
}

} // namespace tollvane::host::win32
