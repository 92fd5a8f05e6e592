#pragma once

#include "navigation_routes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace tollvane::core {

struct NavigationRoute {
    QString name;
    QVariantMap params;
    friend bool operator==(const NavigationRoute&, const NavigationRoute&) = default;
};

struct StackState {
    QList<NavigationRoute> routes;
    int index = 0; // the route shown
};

struct TabState {
    QString name;
    std::optional<StackState> stack; // none for a tab with a single screen
};

struct NavigationState {
    QList<TabState> tabs;
    int index = 0; // the focused tab
};

// The signed-in header shows while there is no navigation state yet, on a tab without a stack
// and on a stack's first route; it hides on every deeper route.
bool shouldShowAppShellHeader(const std::optional<NavigationState>& state);

// The signed-in navigation: five tabs, the focused one, and one route stack per stacked tab. QML
// stack views follow it. Every request made while the navigation is not ready is dropped.
class NavigationModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppContext owns the navigation")
    Q_PROPERTY(bool ready READ isReady WRITE setReady NOTIFY readyChanged)
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(QString currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(int currentTabIndex READ currentTabIndex NOTIFY currentTabChanged)
    Q_PROPERTY(bool appShellHeaderVisible READ appShellHeaderVisible NOTIFY appShellHeaderVisibleChanged)

public:
    explicit NavigationModel(QObject* parent = nullptr);

    bool isReady() const { return m_ready; }
    void setReady(bool ready);

    // [{name, label}] in tab bar order.
    QVariantList tabs() const;
    QString currentTab() const;
    int currentTabIndex() const { return m_state.index; }
    bool appShellHeaderVisible() const { return m_headerVisible; }
    const NavigationState& state() const { return m_state; }

    // A tab's routes, first route first, each as {name, params}; empty for a tab without a stack.
    Q_INVOKABLE QVariantList stackRoutes(const QString& tab) const;
    // The route a stacked tab shows and its parameters; empty for a tab without a stack.
    Q_INVOKABLE QString currentRoute(const QString& tab) const;
    Q_INVOKABLE QVariantMap currentParams(const QString& tab) const;

    // Each returns whether the navigation changed. A route must belong to the tab's stack.
    Q_INVOKABLE bool selectTab(const QString& tab);
    // Focuses the tab and, with a route, goes back to that route when it is already in the stack
    // (taking the new parameters) or pushes it.
    Q_INVOKABLE bool navigate(const QString& tab, const QString& route = QString(),
                              const QVariantMap& params = QVariantMap());
    // On the focused tab's stack.
    Q_INVOKABLE bool push(const QString& route, const QVariantMap& params = QVariantMap());
    Q_INVOKABLE bool pop();
    Q_INVOKABLE bool popToRoot();

    // Opens a route of the Incidents stack in the Incidents tab.
    Q_INVOKABLE bool navigateIncidentsScreen(const QString& route);
    // Opens a screen that Observe links can name (not UptimeDetail or Console); only Logs and
    // Traces take parameters, and only env and service.
    Q_INVOKABLE bool navigateObserveScreen(const QString& route, const QVariantMap& params = QVariantMap());

    // The navigation is gone (sign-out, lock, a gate): not ready, Home focused, every stack back
    // at its first route.
    Q_INVOKABLE void reset();

signals:
    void readyChanged();
    void currentTabChanged();
    void stackChanged(const QString& tab);
    void appShellHeaderVisibleChanged();
    // After every change of the focused tab or of a stack.
    void navigationChanged();

private:
    static NavigationState initialState();
    int tabIndex(const QString& tab) const;
    void focusTab(int index, bool& changed);
    void afterChange(bool tabChanged, const QStringList& changedStacks);

    NavigationState m_state;
    bool m_ready = false;
    bool m_headerVisible = true;
};

} // namespace tollvane::core
