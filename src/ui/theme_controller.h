#pragma once

#include "palette.h"
#include "system_appearance.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tollvane::core {
class KeyValueStore;
}

namespace tollvane::ui {

inline constexpr char THEME_STORAGE_KEY[] = "vesperline_oncall_theme";

enum class ThemePreference { System, Light, Dark };

QString themePreferenceName(ThemePreference preference);
// "light" and "dark" are themselves; anything else (missing, unknown) is System.
ThemePreference themePreferenceFromName(const QString& name);
ThemePreference nextThemePreference(ThemePreference preference);
bool themeIsDark(ThemePreference preference, ColorScheme systemScheme);

// The theme for the whole program: the active palette, the preference and its storage, the fade.
class ThemeController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(tollvane::ui::Palette* colors READ colors CONSTANT)
    Q_PROPERTY(QString preference READ preferenceName NOTIFY preferenceChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    // The system's own scheme, whatever the preference: dark unless the system reports light.
    Q_PROPERTY(bool systemIsDark READ systemIsDark NOTIFY systemIsDarkChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY reducedMotionChanged)
    Q_PROPERTY(double fadeOpacity READ fadeOpacity NOTIFY fadeOpacityChanged)

public:
    ThemeController(core::KeyValueStore& store, SystemAppearance* appearance, QObject* parent = nullptr);

    // Reads the stored preference once; until then `ready` is false and nothing is drawn.
    QCoro::Task<> load();

    Palette* colors() { return &m_palette; }
    ThemePreference preference() const { return m_preference; }
    QString preferenceName() const { return themePreferenceName(m_preference); }
    bool isDark() const { return m_isDark; }
    bool systemIsDark() const { return m_systemIsDark; }
    bool ready() const { return m_ready; }
    bool reducedMotion() const;
    double fadeOpacity() const { return m_fadeOpacity; }

    Q_INVOKABLE void setPreference(const QString& name);
    void setPreference(ThemePreference preference);
    Q_INVOKABLE void cycle();

    // The instance QML sees as `Theme`; the host installs it before loading any QML.
    static void setInstance(ThemeController* instance);
    static ThemeController* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

signals:
    void preferenceChanged();
    void isDarkChanged();
    void systemIsDarkChanged();
    void readyChanged();
    void reducedMotionChanged();
    void fadeOpacityChanged();

private:
    void applyPalette();

    core::KeyValueStore& m_store;
    QPointer<SystemAppearance> m_appearance;
    Palette m_palette;
    ThemePreference m_preference = ThemePreference::System;
    bool m_isDark = true;
    bool m_systemIsDark = true;
    bool m_ready = false;
    double m_fadeOpacity = 0.0;
    QVariantAnimation m_fade;
};

} // namespace tollvane::ui
