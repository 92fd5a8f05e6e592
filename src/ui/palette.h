#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tollvane::ui {

struct PaletteColors {
    QColor background, surface, surfaceElevated, border, textPrimary, textMuted, primary, onPrimary, danger,
        success, warning, tabBar, overlay, brandNavy, brandGold, primaryMuted;
};

const PaletteColors& darkPalette();
const PaletteColors& lightPalette();

// "#RRGGBB" plus a two-digit alpha, the way tinted backgrounds are formed from a token.
QColor withAlpha(const QColor& color, int alpha);

// The active palette as QML sees it: Theme.colors.primary and so on.
class Palette : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceElevated READ surfaceElevated NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor tabBar READ tabBar NOTIFY changed)
    Q_PROPERTY(QColor overlay READ overlay NOTIFY changed)
    Q_PROPERTY(QColor brandNavy READ brandNavy NOTIFY changed)
    Q_PROPERTY(QColor brandGold READ brandGold NOTIFY changed)
    Q_PROPERTY(QColor primaryMuted READ primaryMuted NOTIFY changed)

public:
    explicit Palette(QObject* parent = nullptr);
    QColor background() const { return m_colors.background; }
    QColor surface() const { return m_colors.surface; }
    QColor surfaceElevated() const { return m_colors.surfaceElevated; }
    QColor border() const { return m_colors.border; }
    QColor textPrimary() const { return m_colors.textPrimary; }
    QColor textMuted() const { return m_colors.textMuted; }
    QColor primary() const { return m_colors.primary; }
    QColor onPrimary() const { return m_colors.onPrimary; }
    QColor danger() const { return m_colors.danger; }
    QColor success() const { return m_colors.success; }
    QColor warning() const { return m_colors.warning; }
    QColor tabBar() const { return m_colors.tabBar; }
    QColor overlay() const { return m_colors.overlay; }
    QColor brandNavy() const { return m_colors.brandNavy; }
    QColor brandGold() const { return m_colors.brandGold; }
    QColor primaryMuted() const { return m_colors.primaryMuted; }
    void setColors(const PaletteColors& colors);
    const PaletteColors& colors() const { return m_colors; }

    // Tinted forms used by pills, banners, callouts and bubbles.
    Q_INVOKABLE QColor tint(const QColor& color, int alpha) const { return withAlpha(color, alpha); }

signals:
    void changed();

private:
    PaletteColors m_colors;
};

} // namespace tollvane::ui
