#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tollvane::core {

// Which screen each route shows: every feature module registers its routes (route name → the URL
// of its screen) when the program starts, from the list the build generates. The tab stacks push
// screens by URL; a route of the navigation that no module has registered shows a titled
// placeholder with a way back. QML reads it as the singleton Routes.
class RouteRegistry : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON

public:
    static RouteRegistry& instance();
    static RouteRegistry* create(QQmlEngine*, QJSEngine*);

    // A route registered twice keeps its first screen (and says so on stderr): two modules must not
    // claim one route.
    void add(const QString& route, const QUrl& screen);
    // Takes a route's screen away (a module withdrawn); the route shows its placeholder again.
    void remove(const QString& route) { m_screens.remove(route); }
    // The screen of a route; empty when no module registered it.
    Q_INVOKABLE QUrl url(const QString& route) const;
    Q_INVOKABLE bool has(const QString& route) const { return m_screens.contains(route); }
    // The route's title for a placeholder and a back bar ("Declare incident" for Declare); the
    // route name itself for an unknown one.
    Q_INVOKABLE QString title(const QString& route) const;
    QStringList routes() const { return m_screens.keys(); }

private:
    RouteRegistry() = default;
    QHash<QString, QUrl> m_screens;
};

} // namespace tollvane::core
