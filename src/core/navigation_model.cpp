#include "navigation_model.h"

namespace tollvane::core {

bool shouldShowAppShellHeader(const std::optional<NavigationState>& state) {
    if (!state || state->tabs.isEmpty())
        return true;
    if (state->index < 0 || state->index >= state->tabs.size())
        return true;
    const auto& stack = state->tabs.at(state->index).stack;
    return !stack || stack->routes.isEmpty() || stack->index == 0;
}

NavigationModel::NavigationModel(QObject* parent) : QObject(parent), m_state(initialState()) {}

NavigationState NavigationModel::initialState() {
    NavigationState state;
    for (const TabInfo& tab : navigationTabs()) {
        TabState tabState{tab.name, std::nullopt};
        const QStringList routes = stackRoutesOfTab(tab.name);
        if (!routes.isEmpty())
            tabState.stack = StackState{{NavigationRoute{routes.first(), {}}}, 0};
        state.tabs.append(tabState);
    }
    return state;
}

void NavigationModel::setReady(bool ready) {
    if (m_ready == ready)
        return;
    m_ready = ready;
    emit readyChanged();
    afterChange(false, {});
}

QVariantList NavigationModel::tabs() const {
    QVariantList list;
    for (const TabInfo& tab : navigationTabs())
        list.append(QVariantMap{{QStringLiteral("name"), tab.name}, {QStringLiteral("label"), tab.label}});
    return list;
}

QString NavigationModel::currentTab() const {
    return m_state.tabs.at(m_state.index).name;
}

int NavigationModel::tabIndex(const QString& tab) const {
    for (int i = 0; i < m_state.tabs.size(); ++i) {
        if (m_state.tabs.at(i).name == tab)
            return i;
    }
    return -1;
}

QVariantList NavigationModel::stackRoutes(const QString& tab) const {
    QVariantList list;
    const int index = tabIndex(tab);
    if (index < 0 || !m_state.tabs.at(index).stack)
        return list;
    for (const NavigationRoute& route : m_state.tabs.at(index).stack->routes)
        list.append(
            QVariantMap{{QStringLiteral("name"), route.name}, {QStringLiteral("params"), route.params}});
    return list;
}

QString NavigationModel::currentRoute(const QString& tab) const {
    const int index = tabIndex(tab);
    if (index < 0 || !m_state.tabs.at(index).stack)
        return {};
    const StackState& stack = *m_state.tabs.at(index).stack;
    return stack.routes.at(stack.index).name;
}

QVariantMap NavigationModel::currentParams(const QString& tab) const {
    const int index = tabIndex(tab);
    if (index < 0 || !m_state.tabs.at(index).stack)
        return {};
    const StackState& stack = *m_state.tabs.at(index).stack;
    return stack.routes.at(stack.index).params;
}

void NavigationModel::focusTab(int index, bool& changed) {
    if (m_state.index != index) {
        m_state.index = index;
        changed = true;
    }
}

bool NavigationModel::selectTab(const QString& tab) {
    const int index = tabIndex(tab);
    if (!m_ready || index < 0)
        return false;
    bool tabChanged = false;
    focusTab(index, tabChanged);
    afterChange(tabChanged, {});
    return tabChanged;
}

bool NavigationModel::navigate(const QString& tab, const QString& route, const QVariantMap& params) {
    const int index = tabIndex(tab);
    if (!m_ready || index < 0)
        return false;
    if (route.isEmpty())
        return selectTab(tab);
    if (!stackRoutesOfTab(tab).contains(route))
        return false;

    bool tabChanged = false;
    focusTab(index, tabChanged);
    StackState& stack = *m_state.tabs[index].stack;
    const NavigationRoute target{route, params};
    QList<NavigationRoute> routes = stack.routes;
    const auto existing = std::find_if(routes.begin(), routes.end(),
                                       [&route](const NavigationRoute& r) { return r.name == route; });
    if (existing != routes.end()) {
        *existing = target;
        routes.erase(existing + 1, routes.end());
    } else {
        routes.append(target);
    }
    const bool stackChanged = routes != stack.routes;
    stack.routes = routes;
    stack.index = int(routes.size()) - 1;
    afterChange(tabChanged, stackChanged ? QStringList{tab} : QStringList{});
    return tabChanged || stackChanged;
}

bool NavigationModel::push(const QString& route, const QVariantMap& params) {
    if (!m_ready)
        return false;
    const QString tab = currentTab();
    if (!stackRoutesOfTab(tab).contains(route))
        return false;
    StackState& stack = *m_state.tabs[m_state.index].stack;
    stack.routes.append(NavigationRoute{route, params});
    stack.index = int(stack.routes.size()) - 1;
    afterChange(false, {tab});
    return true;
}

bool NavigationModel::pop() {
    if (!m_ready)
        return false;
    auto& stack = m_state.tabs[m_state.index].stack;
    if (!stack || stack->routes.size() < 2)
        return false;
    stack->routes.removeLast();
    stack->index = int(stack->routes.size()) - 1;
    afterChange(false, {currentTab()});
    return true;
}

bool NavigationModel::popToRoot() {
    if (!m_ready)
        return false;
    auto& stack = m_state.tabs[m_state.index].stack;
    if (!stack || stack->routes.size() < 2)
        return false;
    stack->routes.resize(1);
    stack->index = 0;
    afterChange(false, {currentTab()});
    return true;
}

bool NavigationModel::navigateIncidentsScreen(const QString& route) {
    return navigate(QString::fromLatin1(routes::Incidents), route);
}

bool NavigationModel::navigateObserveScreen(const QString& route, const QVariantMap& params) {
    using namespace routes;
    static const QStringList linkable = {
        QString::fromLatin1(Overview),
        QString::fromLatin1(Metrics),
        QString::fromLatin1(Status),
        QString::fromLatin1(Logs),
        QString::fromLatin1(Traces),
        QString::fromLatin1(Cascades),
        QString::fromLatin1(Services),
        QString::fromLatin1(AiTriage),
        QString::fromLatin1(Carbon),
        QString::fromLatin1(AlertsSlos),
        QString::fromLatin1(Security),
        QString::fromLatin1(IncidentAnalytics),
        QString::fromLatin1(MaintenanceWindows),
        QString::fromLatin1(Workflows),
    };
    if (!linkable.contains(route))
        return false;
    QVariantMap routeParams;
    if (route == QLatin1String(Logs) || route == QLatin1String(Traces)) {
        for (const QString& key : {QStringLiteral("env"), QStringLiteral("service")}) {
            if (params.contains(key))
                routeParams.insert(key, params.value(key));
        }
    }
    return navigate(QString::fromLatin1(Observe), route, routeParams);
}

void NavigationModel::reset() {
    const QString previousTab = currentTab();
    QStringList changedStacks;
    const NavigationState initial = initialState();
    for (int i = 0; i < m_state.tabs.size(); ++i) {
        const auto& before = m_state.tabs.at(i).stack;
        const auto& after = initial.tabs.at(i).stack;
        if (before && after && before->routes != after->routes)
            changedStacks.append(m_state.tabs.at(i).name);
    }
    m_state = initial;
    if (m_ready) {
        m_ready = false;
        emit readyChanged();
    }
    afterChange(previousTab != currentTab(), changedStacks);
}

void NavigationModel::afterChange(bool tabChanged, const QStringList& changedStacks) {
    if (tabChanged)
        emit currentTabChanged();
    for (const QString& tab : changedStacks)
        emit stackChanged(tab);
    const bool headerVisible = shouldShowAppShellHeader(m_ready ? std::optional(m_state) : std::nullopt);
    if (headerVisible != m_headerVisible) {
        m_headerVisible = headerVisible;
        emit appShellHeaderVisibleChanged();
    }
    if (tabChanged || !changedStacks.isEmpty())
        emit navigationChanged();
}

} // namespace tollvane::core
