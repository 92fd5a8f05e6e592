#include "route_registry.h"

#include "navigation_routes.h"

#include <QJSEngine>
#include <cstdio>

namespace tollvane::core {

RouteRegistry& RouteRegistry::instance() {
    static RouteRegistry registry;
    return registry;
}

RouteRegistry* RouteRegistry::create(QQmlEngine*, QJSEngine*) {
    RouteRegistry* registry = &instance();
    QJSEngine::setObjectOwnership(registry, QJSEngine::CppOwnership);
    return registry;
}

void RouteRegistry::add(const QString& route, const QUrl& screen) {
    if (m_screens.contains(route)) {
        if (m_screens.value(route) != screen)
            std::fprintf(stderr, "route %s registered twice; %s kept\n", qPrintable(route),
                         qPrintable(m_screens.value(route).toString()));
        return;
    }
    m_screens.insert(route, screen);
}

QUrl RouteRegistry::url(const QString& route) const {
    return m_screens.value(route);
}

QString RouteRegistry::title(const QString& route) const {
    return routeTitle(route);
}

} // namespace tollvane::core
