#include "app_context.h"

#include "action_runner.h"
#include "app_version.h"
#include "application_badge.h"
#include "deep_links.h"
#include "link_trust.h"
#include "membership_role.h"
#include "navigation_routes.h"
#include "notification_center.h"
#include "stored_session.h"

#include <api_config.h>
#include <client_errors.h>

#include <QDateTime>
#include <QJSEngine>
#include <QWindow>

namespace tollvane::core {

namespace {

AppContext*& instanceSlot() {
    static AppContext* slot = nullptr;
    return slot;
}

QString resolveBaseUrl(const AppContextOptions& options, std::optional<QString>& refusal) {
    if (options.apiBaseUrl)
        return *options.apiBaseUrl;
    try {
        return client::resolveVesperlineApiBaseUrl();
    } catch (const client::ClientError& error) {
        refusal = error.message();
        return QString::fromLatin1(client::kProductionApiOrigin);
    }
}

} // namespace

AppContext::AppContext(AppContextOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_baseUrl(resolveBaseUrl(m_options, m_lockRefusal))
    , m_client(std::make_unique<client::VesperlineOnCallClient>(m_baseUrl, m_options.transport,
                                                                client::buildMobileUserAgent()))
    , m_secure(m_options.secureStore ? m_options.secureStore : &appSecureStore())
    , m_keyValue(m_options.keyValueStore ? m_options.keyValueStore : &getAppAsyncStorage())
    , m_session(*m_client)
    , m_gates(m_session, true)
    , m_refresh(m_session, m_options.refreshIntervalMs)
    , m_feed(*m_client, m_session, *m_secure, *m_keyValue)
    , m_selection(*m_client, m_session, m_feed, m_navigation)
    , m_onCall(*m_client, m_session, m_refresh)
    , m_checks(*m_client)
    , m_hubs(*m_client)
    , m_paging(*m_client, m_session, m_refresh, *m_keyValue,
               m_options.appVersion.isEmpty() ? runningAppVersion() : m_options.appVersion)
    , m_links(*m_client, m_session, m_gates, m_feed, m_selection, m_refresh, m_navigation)
    , m_badges(m_feed, m_checks)
    , m_desktop(*m_keyValue, m_options.clock)
    , m_alerts(m_feed, m_session, m_paging, m_desktop, m_options.clock) {
    if (m_options.appVersion.isEmpty())
        m_options.appVersion = runningAppVersion();
    if (m_lockRefusal)
        m_refresh.setWorkspaceError(m_lockRefusal);

    // What the heartbeat reads, in the order of its requests: the feed (essential), the schedule,
    // the checks, the devices, the hubs, and the client configuration.
    m_refresh.addSource([this] { return m_feed.fetch(); }, true);
    m_refresh.addSource([this] { return m_onCall.fetch(); });
    m_refresh.addSource([this] { return m_checks.fetch(); });
    m_refresh.addSource([this] { return m_paging.fetch(); });
    m_refresh.addSource([this] { return m_hubs.fetch(); });
    m_refresh.addSource([this] { return fetchConfiguration(); });

    connect(&m_links, &LinkRouter::openedFromNotification, this, &AppContext::windowRequested);
    connect(&m_feed, &IncidentFeed::filtersChanged, this, [this] {
        m_refresh.restartTimer();
        m_refresh.queue();
    });
    // The navigation exists only while the signed-in view is shown; a lifted lock lets a parked
    // link open.
    connect(&m_gates, &ViewGates::viewChanged, this, [this] {
        const QString current = m_gates.view();
        if (m_lastView == QLatin1String("shell") && current != m_lastView)
            m_navigation.reset();
        if (current == QLatin1String("shell") && m_lastView != current)
            m_links.resume();
        m_lastView = current;
    });

    // Seed from the session memory mirror.
    if (const auto mirror = peekStoredSession(); mirror && !mirror->token.isEmpty()) {
        m_session.setUserEmail(mirror->email);
        m_session.adopt(mirror->token, mirror->orgId);
        m_gates.setRestoring(false);
        m_refresh.restartTimer();
        m_refresh.queue();
    }
    m_lastView = m_gates.view();

    const Alive alive = m_lifetime.alive();
    m_client->setOnUnauthorized([this, alive] {
        if (alive())
            runDetached(handleUnauthorized());
    });
}

AppContext::~AppContext() {
    // Requests still in flight resume (failed) while the client goes away; every coroutine of the
    // parts sees its owner gone and stops before touching anything.
    m_lifetime.end();
    m_refresh.stopTimer();
    m_client->setOnUnauthorized({});
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
}

void AppContext::setInstance(AppContext* instance) {
    instanceSlot() = instance;
}

AppContext* AppContext::instance() {
    return instanceSlot();
}

AppContext* AppContext::create(QQmlEngine*, QJSEngine* jsEngine) {
    AppContext* context = instanceSlot();
    if (!context) {
        jsEngine->throwError(QStringLiteral("useAppContext must be used within AppProvider"));
        return nullptr;
    }
    QJSEngine::setObjectOwnership(context, QJSEngine::CppOwnership);
    return context;
}

qint64 AppContext::now() const {
    return m_options.clock ? m_options.clock() : QDateTime::currentMSecsSinceEpoch();
}

bool AppContext::idle() const {
    return !m_refresh.pending() && m_feed.offlineCopyJobs() == 0 && m_sessionWrites.pending() == 0;
}

// ---------------------------------------------------------------- facilities

void AppContext::setBadge(ApplicationBadge* badge) {
    m_feed.setBadge(badge);
    disconnect(m_offlineBadge);
    if (!badge)
        return;
    const auto showOffline = [this, badge] {
        try {
            badge->setOfflineText(m_refresh.trayOfflineLine());
        } catch (...) {
            // The badge is best effort.
        }
    };
    m_offlineBadge = connect(&m_refresh, &WorkspaceRefresh::offlineChanged, this, showOffline);
    showOffline();
}

void AppContext::attachDeepLinks(DeepLinks& links) {
    m_links.attach(links);
}

void AppContext::attachNotifications(NotificationCenter* notifications) {
    m_notifications = notifications;
    QPointer<NotificationCenter> center(notifications);
    m_paging.setPushFacility(
        desktopPushFacility([center] { return center ? center->permission() : QStringLiteral("denied"); }));
    m_alerts.setNotificationCenter(notifications);
    if (!notifications)
        return;
    // Our notifications carry their incident link as the tag; the summary opens the inbox.
    connect(notifications, &NotificationCenter::responded, this,
            [this](const QString& tag, const QString& action) {
                if (tag == QLatin1String(DESKTOP_ALERT_SUMMARY_TAG)) {
                    if (m_session.signedIn())
                        m_navigation.navigate(QString::fromLatin1(routes::Incidents),
                                              QString::fromLatin1(routes::Inbox));
                    emit windowRequested();
                    return;
                }
                const QJsonObject data{{QStringLiteral("deepLink"), tag}};
                runDetached(m_links.handleNotificationResponse(action, data));
            });
}

void AppContext::setLoginItem(LoginItem* item) {
    m_desktop.setLoginItem(item);
}

void AppContext::followWindow(QWindow* window) {
    if (!window)
        return;
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        const bool away = visibility == QWindow::Hidden || visibility == QWindow::Minimized;
        setApplicationState(away ? AppState::Background : AppState::Active);
    });
}

// ---------------------------------------------------------------- session

void AppContext::resetWorkspaceParts() {
    m_alerts.reset();
    m_selection.clear();
    m_links.reset();
    m_feed.reset();
    m_onCall.reset();
    m_checks.reset();
    m_hubs.reset();
    m_paging.resetForWorkspace();
    m_refresh.reset();
}

void AppContext::adopt(std::optional<QString> token, std::optional<QString> orgId) {
    const SessionState::Change change = m_session.adopt(std::move(token), std::move(orgId));
    if (change == SessionState::Change::None)
        return;
    resetWorkspaceParts();
    if (!m_session.signedIn()) {
        m_refresh.stopTimer();
        return;
    }
    m_refresh.restartTimer();
    m_refresh.queue();
}

void AppContext::saveSession(std::optional<QString> orgId) {
    if (!m_session.token())
        return;
    StoredSession session;
    session.token = *m_session.token();
    session.email = m_session.userEmail();
    session.orgId = std::move(orgId);
    SecureStore& secure = *m_secure;
    m_sessionWrites.post(
        [session, &secure]() -> QCoro::Task<> { co_await saveStoredSession(session, secure); });
}

QCoro::Task<> AppContext::start() {
    if (m_started)
        co_return;
    m_started = true;
    co_await bootstrap();
}

QCoro::Task<> AppContext::bootstrap() {
    const Alive alive = m_lifetime.alive();
    try {
        auto sessionRead = loadStoredSession(*m_secure);
        auto privacyRead = m_paging.loadNotificationPrivacy();
        auto desktopRead = m_desktop.load();
        const std::optional<StoredSession> stored = co_await guarded(alive, std::move(sessionRead));
        co_await guarded(alive, std::move(privacyRead));
        co_await guarded(alive, std::move(desktopRead));
        // The lock setting always reads off here: the desktop offers no biometrics.
        m_gates.setBiometricEnabled(false);
        if (!stored || stored->token.isEmpty()) {
            m_gates.setRestoring(false);
            co_return;
        }
        m_session.setUserEmail(stored->email);
        adopt(stored->token, stored->orgId);
        m_gates.setRestoring(false);
        quint64 scope = m_session.scope();

        const bool valid = co_await guarded(alive, m_client->validateSession());
        if (scope != m_session.scope())
            co_return;
        if (!valid) {
            co_await signOut();
            co_return;
        }

        const client::AccountRecord me = co_await guarded(alive, m_client->getMe());
        if (scope != m_session.scope())
            co_return;
        m_session.setMemberships(me.orgs);
        const ResolvedMembership resolved =
            resolveMembershipRole(m_session.memberships(), m_session.selectedOrg());
        m_session.setRole(resolved.role);
        if (m_session.memberships().isEmpty())
            m_gates.setOnboardingPending(true);
        adopt(m_session.token(), resolved.orgId);
        scope = m_session.scope();

        co_await guarded(alive, readConfiguration(scope));
    } catch (const OwnerGone&) {
        co_return;
    } catch (...) {
        m_gates.setRestoring(false);
        m_refresh.setWorkspaceError(client::formatApiConnectionError(std::current_exception(), m_baseUrl));
    }
}

QCoro::Task<> AppContext::readConfiguration(quint64 scope) {
    const Alive alive = m_lifetime.alive();
    std::optional<client::MobileConfig> config;
    try {
        config = co_await m_client->getMobileConfig();
    } catch (...) {
        // No configuration: nothing to apply.
    }
    if (!alive() || scope != m_session.scope() || !config)
        co_return;
    if (config->consoleBaseUrl)
        setRuntimeConsoleBaseUrl(acceptConsoleBaseUrl(config->consoleBaseUrl));
    if (const auto message = upgradeMessageFor(*config, m_options.appVersion))
        m_gates.requireUpgrade(*message);
}

QCoro::Task<RefreshAnswer> AppContext::fetchConfiguration() {
    const Alive alive = m_lifetime.alive();
    std::optional<client::MobileConfig> config;
    try {
        config = co_await m_client->getMobileConfig();
    } catch (...) {
    }
    RefreshAnswer answer;
    if (config && config->consoleBaseUrl) {
        answer.apply = [alive, url = config->consoleBaseUrl] {
            if (alive())
                setRuntimeConsoleBaseUrl(acceptConsoleBaseUrl(url));
        };
    }
    co_return answer;
}

QCoro::Task<> AppContext::completeSignIn(QString token, QString email) {
    if (token.isEmpty())
        co_return;
    const Alive alive = m_lifetime.alive();
    m_gates.clearPendingMfa();
    m_session.setUserEmail(email);
    adopt(token, m_session.selectedOrg());
    quint64 scope = m_session.scope();

    std::optional<QString> chosenOrg;
    try {
        const client::AccountRecord me = co_await guarded(alive, m_client->getMe());
        if (scope != m_session.scope())
            co_return;
        m_session.setMemberships(me.orgs);
        if (m_session.memberships().isEmpty()) {
            m_gates.setOnboardingPending(true);
        } else {
            const ResolvedMembership resolved = resolveMembershipRole(m_session.memberships(), std::nullopt);
            m_session.setRole(resolved.role);
            chosenOrg = resolved.orgId;
            adopt(m_session.token(), chosenOrg);
            scope = m_session.scope();
        }
    } catch (const OwnerGone&) {
        co_return;
    } catch (...) {
        // The sign-in stands without the account record.
    }
    if (!alive() || scope != m_session.scope())
        co_return;
    co_await readConfiguration(scope);
    // A sign-out or another sign-in meanwhile: this one's record is not written back.
    if (!alive() || scope != m_session.scope())
        co_return;
    saveSession(chosenOrg);
    if (m_gates.biometricEnabled())
        m_gates.setAppLocked(true);
}

QCoro::Task<> AppContext::handleUnauthorized() {
    // A 401 during the sign-out itself (the logout of a revoked session) confirms nothing new.
    if (!m_session.signedIn() || m_signingOut)
        co_return;
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    const bool valid = co_await m_client->validateSession();
    if (!alive() || scope != m_session.scope())
        co_return;
    if (!valid)
        co_await signOut();
}

QCoro::Task<> AppContext::signOut() {
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    const Alive alive = m_lifetime.alive();

    // The sign-out sticks from here: no refresh, /v1/me or workspace choice still under way may
    // apply its answer, and the stored session goes before anything can fail or hang, so a program
    // closed during the network calls below starts signed out.
    m_session.endScope();
    m_refresh.stopTimer();
    const std::optional<QString> deviceId = m_paging.deviceToRemove();
    SecureStore& secure = *m_secure;
    SerialQueue::Job clear = [&secure]() -> QCoro::Task<> { co_await clearStoredSession(secure); };
    co_await m_sessionWrites.run(std::move(clear));
    if (!alive())
        co_return;
    co_await m_feed.clearOfflineCopy();
    if (!alive())
        co_return;

    // This run's device record, then the session at the service; failures are not shown.
    if (deviceId) {
        try {
            co_await m_client->unregisterDevice(*deviceId);
        } catch (...) {
        }
        if (!alive())
            co_return;
    }
    try {
        co_await m_client->logout();
    } catch (...) {
    }
    if (!alive())
        co_return;

    // Nothing of this account stays: credentials, workspace, role, memberships, every part's data.
    m_session.clear();
    resetWorkspaceParts();
    m_paging.resetForSignOut();
    m_gates.resetForSignOut();
    m_refresh.stopTimer();
    setRuntimeConsoleBaseUrl(std::nullopt);
    m_signingOut = false;
    emit signedOut();
}

// ---------------------------------------------------------------- workspace

void AppContext::setSelectedOrgId(const QString& orgId) {
    const ResolvedMembership resolved = resolveMembershipRole(m_session.memberships(), orgId);
    if (resolved.orgId != orgId || m_signingOut)
        return;
    m_session.setRole(resolved.role);
    adopt(m_session.token(), orgId);
    // Even for the current workspace, the offline copy goes (queued behind any save).
    runDetached(m_feed.clearOfflineCopy());
    saveSession(orgId);
}

QCoro::Task<> AppContext::refreshAfterAction(QString kind, QString id) {
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    m_selection.holdRowFollowing();
    co_await m_refresh.refresh();
    if (!alive())
        co_return;
    const bool rowMoved = m_selection.releaseRowFollowing();
    if (scope != m_session.scope())
        co_return;
    // The acted-on incident's detail, or (when the responder moved on and that row changed) the
    // detail now held; one fetch either way.
    const auto& held = m_selection.selectedIncident();
    if (held && held->kind == kind && held->id == id)
        co_await m_selection.refetch(kind, id);
    else if (held && rowMoved)
        co_await m_selection.refetch(held->kind, held->id);
}

void AppContext::refreshAfterActionLater(const QString& kind, const QString& id) {
    runDetached(refreshAfterAction(kind, id));
}

void AppContext::signInCompleted(const QString& token, const QString& email) {
    runDetached(completeSignIn(token, email));
}

void AppContext::onSignOut() {
    runDetached(signOut());
}

// ---------------------------------------------------------------- gates and foreground

QCoro::Task<> AppContext::changeBiometricEnabled(bool enabled) {
    if (enabled)
        throw ActionError(QString::fromUtf8(BIOMETRICS_NOT_ENROLLED));
    // Turning it off: it is never on here, so there is nothing to confirm.
    m_gates.setBiometricEnabled(false);
    m_gates.setAppLocked(false);
    co_return;
}

void AppContext::setApplicationState(AppState state) {
    if (state == m_appState)
        return;
    m_appState = state;
    if (state != AppState::Active) {
        // No biometric prompt ever shows here, so "inactive" is handled like "background".
        if (state == AppState::Background && !m_backgroundSince)
            m_backgroundSince = now();
        m_gates.setPrivacyOverlay(true);
        return;
    }
    m_gates.setPrivacyOverlay(false);
    const std::optional<qint64> since = std::exchange(m_backgroundSince, std::nullopt);
    m_refresh.refreshNow();
    const qint64 current = now();
    if (m_session.signedIn() && since && current - *since > REVALIDATE_AFTER_BACKGROUND_MS)
        runDetached(revalidateAfterBackground());
    if (shouldLockOnResume(m_gates.biometricEnabled(), since, current))
        m_gates.setAppLocked(true);
}

QCoro::Task<> AppContext::revalidateAfterBackground() {
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    const bool valid = co_await m_client->validateSession();
    if (!alive() || scope != m_session.scope())
        co_return;
    if (!valid)
        co_await signOut();
}

} // namespace tollvane::core
