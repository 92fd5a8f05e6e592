// The app colour scheme read from AppsUseLightTheme (in a private registry root) and the reduced
// motion that follows the client-area animation setting.
#include "check.h"
#include "registry_root.h"
#include "win32_appearance.h"

#include <functional>

using namespace tollvane::host::win32;

// Each row starts from an empty root and writes one setting, so no row sees another's values; the
// first row writes nothing at all.
TEST_CASE(appsUseLightThemeDecidesTheScheme) {
    const testing::RegistryRoot root;
    REQUIRE(root.key() != nullptr);
    struct Setting {
        const char* name;
        std::function<bool()> write;
        AppsColorScheme expected;
    };
    // Only a REG_DWORD named APPS_USE_LIGHT_THEME decides the scheme: 0 is dark and any other
    // number light. A string, or a number under another name, leaves the scheme unknown.
    const std::vector<Setting> settings = {
        {"no Personalize key", [] { return true; }, AppsColorScheme::Unknown},
        {"no value", [&] { return root.createKey(PERSONALIZE_KEY); }, AppsColorScheme::Unknown},
        {"0", [&] { return root.setDword(PERSONALIZE_KEY, APPS_USE_LIGHT_THEME, 0); }, AppsColorScheme::Dark},
        {"1", [&] { return root.setDword(PERSONALIZE_KEY, APPS_USE_LIGHT_THEME, 1); },
         AppsColorScheme::Light},
        {"another number", [&] { return root.setDword(PERSONALIZE_KEY, APPS_USE_LIGHT_THEME, 2); },
         AppsColorScheme::Light},
        {"a string", [&] { return root.setString(PERSONALIZE_KEY, APPS_USE_LIGHT_THEME, L"0"); },
         AppsColorScheme::Unknown},
        {"under another name", [&] { return root.setDword(PERSONALIZE_KEY, L"SystemUsesLightTheme", 0); },
         AppsColorScheme::Unknown},
    };
    for (const Setting& setting : settings) {
        check::Row row(setting.name);
        root.clear();
        REQUIRE(setting.write());
        CHECK_EQ(readAppsColorScheme(root.key()), setting.expected);
    }
}

TEST_CASE(clientAreaAnimationOffMeansReducedMotion) {
    // reducedMotion is true only for a setting known to be false; an unreadable setting counts as
    // motion allowed.
    CHECK(!reducedMotion(std::nullopt));
    CHECK(!reducedMotion(true));
    CHECK(reducedMotion(false));

    // The live setting, changed for this session only (not written to the user's profile) and put back.
    const std::optional<bool> original = readClientAreaAnimation();
    REQUIRE(original.has_value());
    for (const bool animations : {false, true}) {
        check::Row row(animations ? "animations on" : "animations off");
        // The last argument 0 means no SPIF_UPDATEINIFILE, which keeps the change in the session;
        // the new value travels in the pointer argument.
        REQUIRE(SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0,
                                      reinterpret_cast<PVOID>(static_cast<INT_PTR>(animations)), 0));
        CHECK_EQ(readClientAreaAnimation(), std::optional<bool>(animations));
    }
    SystemParametersInfoW(SPI_SETCLIENTAREAANIMATION, 0,
                          reinterpret_cast<PVOID>(static_cast<INT_PTR>(*original)), 0);
}

TEST_MAIN
