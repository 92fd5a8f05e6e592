#pragma once

// What the UI tests set up around the real QML: the program's theme on a fixed system scheme, and
// an application context on in-memory stores, installed as the QML application context.

#include <await_task.h>

#include <app_context.h>
#include <feature_modules.h>
#include <key_value_store.h>
#include <secure_store.h>
#include <stored_session.h>
#include <theme_controller.h>
#include <ui_setup.h>

#include <QTest>
#include <memory>

namespace ui_test_fixture {

struct TestTheme {
    tollvane::core::MemoryKeyValueStore store;
    std::unique_ptr<tollvane::ui::FixedSystemAppearance> appearance;
    std::unique_ptr<tollvane::ui::ThemeController> controller;

    // Installs the fonts and the theme; the system scheme is dark when TOLLVANE_SCHEME is "dark".
    void install() {
        static const bool modules = (tollvane::registerFeatureModules(), true);
        Q_UNUSED(modules);
        tollvane::ui::installFonts();
        const bool dark = qEnvironmentVariable("TOLLVANE_SCHEME") == QLatin1String("dark");
        appearance = std::make_unique<tollvane::ui::FixedSystemAppearance>(
            dark ? tollvane::ui::ColorScheme::Dark : tollvane::ui::ColorScheme::Light, true);
        controller = std::make_unique<tollvane::ui::ThemeController>(store, appearance.get());
        tollvane::ui::ThemeController::setInstance(controller.get());
        awaitTask(controller->load());
    }
    QString schemeName() const {
        return controller->isDark() ? QStringLiteral("dark") : QStringLiteral("light");
    }
};

struct TestRoot {
    std::unique_ptr<tollvane::core::MemorySecureStore> secure;
    std::unique_ptr<tollvane::core::MemoryKeyValueStore> keyValue;
    std::unique_ptr<tollvane::core::AppContext> root;

    // A fresh root against that service on fresh stores and a clean session memory.
    tollvane::core::AppContext* create(const QString& apiBaseUrl) {
        tollvane::core::clearSessionMemory();
        secure = std::make_unique<tollvane::core::MemorySecureStore>();
        keyValue = std::make_unique<tollvane::core::MemoryKeyValueStore>();
        tollvane::core::AppContextOptions options;
        options.apiBaseUrl = apiBaseUrl;
        options.secureStore = secure.get();
        options.keyValueStore = keyValue.get();
        root = std::make_unique<tollvane::core::AppContext>(options);
        tollvane::core::AppContext::setInstance(root.get());
        return root.get();
    }

    // Lets running refreshes end, then removes the root.
    void destroy() {
        if (root)
            QTRY_VERIFY_WITH_TIMEOUT(root->idle(), 15000);
        tollvane::core::AppContext::setInstance(nullptr);
        root.reset();
    }
};

} // namespace ui_test_fixture
