#include "theme_controller.h"

#include "key_value_store.h"
#include "lifetime.h"

#include <QQmlEngine>

namespace tollvane::ui {

QString themePreferenceName(ThemePreference preference) {
    switch (preference) {
    case ThemePreference::Light:
        return QStringLiteral("light");
    case ThemePreference::Dark:
        return QStringLiteral("dark");
    case ThemePreference::System:
        break;
    }
    return QStringLiteral("system");
}

ThemePreference themePreferenceFromName(const QString& name) {
    if (name == QLatin1String("light"))
        return ThemePreference::Light;
    if (name == QLatin1String("dark"))
        return ThemePreference::Dark;
    return ThemePreference::System;
}

ThemePreference nextThemePreference(ThemePreference preference) {
    switch (preference) {
    case ThemePreference::System:
        return ThemePreference::Light;
    case ThemePreference::Light:
        return ThemePreference::Dark;
    case ThemePreference::Dark:
        break;
    }
    return ThemePreference::System;
}

bool themeIsDark(ThemePreference preference, ColorScheme systemScheme) {
    if (preference == ThemePreference::Dark)
        return true;
    return preference == ThemePreference::System && systemScheme != ColorScheme::Light;
}

ThemeController::ThemeController(core::KeyValueStore& store, SystemAppearance* appearance, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_appearance(appearance) {
    m_fade.setStartValue(1.0);
    m_fade.setEndValue(0.0);
    m_fade.setDuration(200);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fadeOpacity = value.toDouble();
        emit fadeOpacityChanged();
    });
    if (m_appearance) {
        connect(m_appearance, &SystemAppearance::changed, this, [this] {
            applyPalette();
            emit reducedMotionChanged();
        });
    }
    applyPalette();
}

QCoro::Task<> ThemeController::load() {
    QPointer<ThemeController> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await m_store.getItem(QString::fromLatin1(THEME_STORAGE_KEY));
    } catch (...) {
        // Unreadable preference: follow the system.
    }
    if (!self)
        co_return;
    m_preference = themePreferenceFromName(stored.value_or(QString()));
    emit preferenceChanged();
    applyPalette();
    m_ready = true;
    emit readyChanged();
}

bool ThemeController::reducedMotion() const {
    return m_appearance && m_appearance->reducedMotion();
}

void ThemeController::setPreference(const QString& name) {
    setPreference(themePreferenceFromName(name));
}

void ThemeController::setPreference(ThemePreference preference) {
    if (!reducedMotion()) {
        m_fade.stop();
        m_fadeOpacity = 1.0;
        emit fadeOpacityChanged();
        m_fade.start();
    }
    if (preference != m_preference) {
        m_preference = preference;
        emit preferenceChanged();
        applyPalette();
    }
    const QString key = QString::fromLatin1(THEME_STORAGE_KEY);
    if (preference == ThemePreference::System)
        core::runDetached(m_store.removeItem(key));
    else
        core::runDetached(m_store.setItem(key, themePreferenceName(preference)));
}

void ThemeController::cycle() {
    setPreference(nextThemePreference(m_preference));
}

void ThemeController::applyPalette() {
    const ColorScheme scheme = m_appearance ? m_appearance->colorScheme() : ColorScheme::Unknown;
    const bool dark = themeIsDark(m_preference, scheme);
    m_palette.setColors(dark ? darkPalette() : lightPalette());
    if (dark != m_isDark) {
        m_isDark = dark;
        emit isDarkChanged();
    }
    const bool systemDark = scheme != ColorScheme::Light;
    if (systemDark != m_systemIsDark) {
        m_systemIsDark = systemDark;
        emit systemIsDarkChanged();
    }
}

namespace {
QPointer<ThemeController>& instanceSlot() {
    static QPointer<ThemeController> slot;
    return slot;
}
} // namespace

void ThemeController::setInstance(ThemeController* instance) {
    instanceSlot() = instance;
}

ThemeController* ThemeController::create(QQmlEngine*, QJSEngine* jsEngine) {
    ThemeController* instance = instanceSlot();
    if (!instance) {
        jsEngine->throwError(QStringLiteral("useAppTheme must be used within ThemeProvider"));
        return nullptr;
    }
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

} // namespace tollvane::ui
