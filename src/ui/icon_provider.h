#pragma once

#include <QQuickImageProvider>

namespace tollvane::ui {

// Serves "image://icon/<name>?color=<#rrggbb>" from the bundled SVG icons, drawn in that colour.
class IconProvider final : public QQuickImageProvider {
public:
    IconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Renders one bundled icon; a null image for an unknown name.
QImage renderIcon(const QString& name, const QColor& color, const QSize& size);

} // namespace tollvane::ui
