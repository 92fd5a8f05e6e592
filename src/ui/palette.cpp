#include "palette.h"

namespace tollvane::ui {

namespace {

QColor rgba(int r, int g, int b, double a) {
    return QColor::fromRgbF(r / 255.0, g / 255.0, b / 255.0, a);
}

} // namespace

const PaletteColors& darkPalette() {
    static const PaletteColors colors{
        .background = QColor(0x09, 0x0D, 0x16),
        .surface = QColor(0x12, 0x19, 0x27),
        .surfaceElevated = QColor(0x1B, 0x25, 0x38),
        .border = QColor(0x22, 0x30, 0x4A),
        .textPrimary = QColor(0xF8, 0xFA, 0xFC),
        .textMuted = QColor(0x94, 0xA3, 0xB8),
        .primary = QColor(0x38, 0xBD, 0xF8),
        .onPrimary = QColor(0x08, 0x12, 0x20),
        .danger = QColor(0xEF, 0x44, 0x44),
        .success = QColor(0x22, 0xC5, 0x5E),
        .warning = QColor(0xF5, 0x9E, 0x0B),
        .tabBar = QColor(0x0D, 0x13, 0x20),
        .overlay = rgba(9, 13, 22, 0.94),
        .brandNavy = QColor(0x23, 0x25, 0x5C),
        .brandGold = QColor(0xF5, 0xA6, 0x23),
        .primaryMuted = rgba(56, 189, 248, 0.14),
    };
    return colors;
}

const PaletteColors& lightPalette() {
    static const PaletteColors colors{
        .background = QColor(0xF4, 0xF7, 0xFB),
        .surface = QColor(0xFF, 0xFF, 0xFF),
        .surfaceElevated = QColor(0xED, 0xF2, 0xF7),
        .border = QColor(0xDD, 0xE5, 0xF0),
        .textPrimary = QColor(0x0F, 0x17, 0x2A),
        .textMuted = QColor(0x5B, 0x6B, 0x82),
        .primary = QColor(0x02, 0x6A, 0xA2),
        .onPrimary = QColor(0xFF, 0xFF, 0xFF),
        .danger = QColor(0xDC, 0x26, 0x26),
        .success = QColor(0x16, 0xA3, 0x4A),
        .warning = QColor(0xD9, 0x77, 0x06),
        .tabBar = QColor(0xFF, 0xFF, 0xFF),
        .overlay = rgba(244, 247, 251, 0.94),
        .brandNavy = QColor(0x23, 0x25, 0x5C),
        .brandGold = QColor(0xD9, 0x77, 0x06),
        .primaryMuted = rgba(2, 106, 162, 0.10),
    };
    return colors;
}

QColor withAlpha(const QColor& color, int alpha) {
    QColor tinted = color;
    tinted.setAlpha(qBound(0, alpha, 255));
    return tinted;
}

Palette::Palette(QObject* parent) : QObject(parent), m_colors(darkPalette()) {}

void Palette::setColors(const PaletteColors& colors) {
    m_colors = colors;
    emit changed();
}

} // namespace tollvane::ui
