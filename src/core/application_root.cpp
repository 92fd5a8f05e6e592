#include "application_root.h"

#include "app_version.h"
#include "deep_links.h"
#include "detached_task.h"
#include "inbox_cache.h"
#include "link_trust.h"
#include "membership_role.h"
#include "notification_center.h"
#include "roles.h"
#include "stored_session.h"
#include "tab_badges.h"
#include "vesperline_deep_link.h"

#include <api_config.h>

#include <QDateTime>
#include <QJSEngine>
#include <QJsonArray>
#include <QLocale>
#include <QUrl>
#include <QWindow>

#include <exception>
#include <utility>

namespace tollvane::core {

namespace {

using client::IncidentSummary;

ApplicationRoot*& instanceSlot() {
    static ApplicationRoot* slot = nullptr;
    return slot;
}

// The result of a request that may fail, kept so that every request of a refresh is awaited
// before anything is decided.
template <class T> struct Settled {
    std::optional<T> value;
    std::exception_ptr error;
};

template <class T> QCoro::Task<Settled<T>> settle(QCoro::Task<T> task) {
    Settled<T> out;
    try {
        out.value.emplace(co_await std::move(task));
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

// The feed of a refresh, from the home snapshot or from the incident list.
struct FeedAnswer {
    QList<IncidentSummary> incidents;
    client::IncidentCounts counts;
    std::optional<client::OnCallNow> onCallNow;
    std::optional<client::MobileSetup> setup; // only when the home snapshot is the feed
};

QCoro::Task<FeedAnswer> fetchHomeFeed(client::VesperlineOnCallClient& client) {
    client::MobileHome home = co_await client.getMobileHome();
    FeedAnswer answer;
    answer.incidents = std::move(home.incidents);
    answer.counts = home.counts;
    answer.onCallNow = std::move(home.onCallNow);
    answer.setup = home.setup;
    co_return answer;
}

QCoro::Task<FeedAnswer> fetchIncidentList(client::VesperlineOnCallClient& client, QString status,
                                          std::optional<QString> kind) {
    client::ListIncidentsOptions options;
    options.status = status;
    options.kind = kind;
    options.limit = FEED_LIMIT;
    client::IncidentFeed feed = co_await client.listIncidents(options);
    FeedAnswer answer;
    answer.incidents = std::move(feed.incidents);
    answer.counts = feed.counts.value_or(client::IncidentCounts{});
    answer.onCallNow = std::move(feed.onCallNow);
    co_return answer;
}

QCoro::Task<FeedAnswer> fetchFeed(client::VesperlineOnCallClient& client, bool homeIsFeed, QString status,
                                  std::optional<QString> kind) {
    if (homeIsFeed)
        co_return co_await fetchHomeFeed(client);
    co_return co_await fetchIncidentList(client, status, kind);
}

QCoro::Task<std::optional<client::MobileHome>> noHome() {
    co_return std::nullopt;
}

QCoro::Task<std::optional<client::MobileHome>> optionalHome(client::VesperlineOnCallClient& client) {
    co_return co_await client.getMobileHome();
}

client::OnCallNow defaultOnCallNow() {
    client::OnCallNow now;
    now.timezone = QStringLiteral("UTC");
    return now;
}

template <class T> QJsonArray toJsonArray(const QList<T>& records) {
    QJsonArray array;
    for (const auto& record : records)
        array.append(record.toJson());
    return array;
}

template <class T> QVariantList toVariantList(const QList<T>& records) {
    QVariantList list;
    list.reserve(records.size());
    for (const auto& record : records)
        list.append(record.toJson().toVariantMap());
    return list;
}

bool sameCounts(const client::IncidentCounts& a, const client::IncidentCounts& b) {
    return a.firing == b.firing && a.acknowledged == b.acknowledged && a.investigating == b.investigating &&
           a.resolved == b.resolved;
}

QString clockTimeNow() {
    return QLocale().toString(QDateTime::currentDateTime(), QStringLiteral("MMM d, HH:mm"));
}

// The detail shown when the service cannot give one: the summary, one "firing" entry and the
// summary's console link for every link.
client::IncidentDetail substituteDetail(const IncidentSummary& summary) {
    client::IncidentDetail detail;
    detail.incident = summary;
    client::IncidentTimelineEntry entry;
    entry.id = QStringLiteral("init");
    entry.ts = summary.startedAt;
    entry.kind = QStringLiteral("firing");
    entry.actor = QStringLiteral("vesperline");
    entry.summary = summary.summary;
    detail.timeline.append(entry);
    const QString console = summary.consoleUrl.value_or(QString());
    detail.links.logsUrl = console;
    detail.links.tracesUrl = console;
    detail.links.serviceUrl = console;
    return detail;
}

} // namespace

QJsonArray feedForOfflineCache(const QList<IncidentSummary>& incidents) {
    QJsonArray array;
    for (const auto& incident : incidents)
        array.append(incident.raw.isEmpty() ? incident.toJson() : incident.raw);
    return array;
}

bool shouldLockOnResume(bool lockEnabled, std::optional<qint64> backgroundSince, qint64 now) {
    return lockEnabled && backgroundSince && now - *backgroundSince >= 30000;
}

ApplicationRoot::ApplicationRoot(ApplicationRootOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_secure(m_options.secureStore ? m_options.secureStore : &appSecureStore())
    , m_keyValue(m_options.keyValueStore ? m_options.keyValueStore : &getAppAsyncStorage())
    , m_userRole(QString::fromLatin1(READ_ONLY_ROLE)) {
    std::optional<QString> lockRefusal;
    if (m_options.apiBaseUrl) {
        m_baseUrl = *m_options.apiBaseUrl;
    } else {
        try {
            m_baseUrl = client::resolveVesperlineApiBaseUrl();
        } catch (const client::ClientError& error) {
            m_baseUrl = QString::fromLatin1(client::kProductionApiOrigin);
            lockRefusal = error.message();
        }
    }
    if (m_options.appVersion.isEmpty())
        m_options.appVersion = runningAppVersion();
    m_client = std::make_unique<client::VesperlineOnCallClient>(m_baseUrl, m_options.transport,
                                                                client::buildMobileUserAgent());
    m_schedule = client::DEFAULT_ON_CALL_SCHEDULE;
    m_onCallNow = defaultOnCallNow();
    m_workspaceError = lockRefusal;

    // Seed from the session memory mirror.
    if (const auto mirror = peekStoredSession(); mirror && !mirror->token.isEmpty()) {
        m_sessionToken = mirror->token;
        m_userEmail = mirror->email;
        m_selectedOrgId = mirror->orgId;
    }
    m_restoring = !m_sessionToken.has_value();
    m_client->setSession(m_sessionToken, m_selectedOrgId);

    QPointer<ApplicationRoot> self(this);
    m_client->setOnUnauthorized([self] {
        if (self && !self->m_closing)
            runBestEffort(self->handleUnauthorized());
    });

    m_pushFacility = desktopPushFacility([] { return QStringLiteral("denied"); });
    m_refreshTimer.setInterval(m_options.refreshIntervalMs);
    m_refreshTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ApplicationRoot::refreshWorkspaceData);

    // The navigation exists only while the signed-in view is shown.
    connect(this, &ApplicationRoot::viewChanged, this, [this] {
        const QString current = view();
        if (m_lastView == QLatin1String("shell") && current != m_lastView)
            m_navigation.reset();
        m_lastView = current;
    });
    m_lastView = view();

    if (m_sessionToken)
        sessionInputsChanged();
}

ApplicationRoot::~ApplicationRoot() {
    // Requests still in flight resume (failed) while the client goes away; they see m_closing
    // and stop before touching anything else.
    m_closing = true;
    m_refreshTimer.stop();
    m_client->setOnUnauthorized({});
    m_client.reset();
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
}

void ApplicationRoot::setInstance(ApplicationRoot* instance) {
    instanceSlot() = instance;
}

ApplicationRoot* ApplicationRoot::instance() {
    return instanceSlot();
}

ApplicationRoot* ApplicationRoot::create(QQmlEngine*, QJSEngine* jsEngine) {
    ApplicationRoot* root = instanceSlot();
    if (!root) {
        jsEngine->throwError(QStringLiteral("useAppContext must be used within AppProvider"));
        return nullptr;
    }
    QJSEngine::setObjectOwnership(root, QJSEngine::CppOwnership);
    return root;
}

bool ApplicationRoot::alive(const QPointer<ApplicationRoot>& self) {
    return self && !self->m_closing;
}

qint64 ApplicationRoot::now() const {
    return m_options.clock ? m_options.clock() : QDateTime::currentMSecsSinceEpoch();
}

// ---------------------------------------------------------------- facilities

void ApplicationRoot::attachDeepLinks(DeepLinks& links) {
    connect(&links, &DeepLinks::linkReceived, this, &ApplicationRoot::handleIncomingLink);
    const QString initial = links.takeInitialLink();
    if (!initial.isEmpty())
        handleIncomingLink(initial);
}

void ApplicationRoot::attachNotifications(NotificationCenter* notifications) {
    m_notifications = notifications;
    QPointer<NotificationCenter> center(notifications);
    m_pushFacility =
        desktopPushFacility([center] { return center ? center->permission() : QStringLiteral("denied"); });
    if (!notifications)
        return;
    // Our notifications carry their incident link as the tag.
    connect(notifications, &NotificationCenter::responded, this,
            [this](const QString& tag, const QString& action) {
                const QJsonObject data{{QStringLiteral("deepLink"), tag}};
                runBestEffort(handleNotificationResponse(action, data));
            });
}

void ApplicationRoot::followWindow(QWindow* window) {
    if (!window)
        return;
    auto apply = [this](QWindow::Visibility visibility) {
        const bool away = visibility == QWindow::Hidden || visibility == QWindow::Minimized;
        setApplicationState(away ? AppState::Background : AppState::Active);
    };
    connect(window, &QWindow::visibilityChanged, this, apply);
}

// ---------------------------------------------------------------- state read by QML

QString ApplicationRoot::view() const {
    if (m_restoring)
        return QStringLiteral("restoring");
    if (m_upgradeMessage)
        return QStringLiteral("upgrade");
    if (m_sessionToken) {
        if (m_onboardingPending)
            return m_onboardingGuideOpen ? QStringLiteral("onboardingGuide") : QStringLiteral("onboarding");
        if (m_locked && m_biometricEnabled)
            return QStringLiteral("locked");
        return QStringLiteral("shell");
    }
    return m_pendingMfa ? QStringLiteral("mfa") : QStringLiteral("signIn");
}

bool ApplicationRoot::readOnly() const {
    return isReadOnlyRole(m_userRole);
}

QVariantList ApplicationRoot::orgs() const {
    return toVariantList(m_memberships);
}

QString ApplicationRoot::selectedOrgName() const {
    if (m_selectedOrgId) {
        for (const auto& membership : m_memberships) {
            if (membership.id == *m_selectedOrgId)
                return membership.name;
        }
    }
    return QStringLiteral("Select workspace");
}

QVariantMap ApplicationRoot::countsMap() const {
    return m_counts.toJson().toVariantMap();
}

int ApplicationRoot::actionableCount() const {
    return actionableIncidentCount(m_counts.firing, m_counts.investigating);
}

int ApplicationRoot::headerBadgeCount() const {
    const int actionable = actionableCount();
    if (actionable > 0)
        return actionable;
    return m_setup.pagingReady ? 0 : 1;
}

QVariantMap ApplicationRoot::onCallNowMap() const {
    return m_onCallNow.toJson().toVariantMap();
}

QVariantMap ApplicationRoot::scheduleMap() const {
    return m_schedule.toJson().toVariantMap();
}

QVariantList ApplicationRoot::checksList() const {
    return toVariantList(m_checks);
}

QVariantList ApplicationRoot::devicesList() const {
    return toVariantList(m_devices);
}

QVariantList ApplicationRoot::hubsList() const {
    return toVariantList(m_hubs);
}

QVariantMap ApplicationRoot::mobileSetupMap() const {
    return m_setup.toJson().toVariantMap();
}

QVariantMap ApplicationRoot::selectedIncidentMap() const {
    return m_selectedIncident ? m_selectedIncident->toJson().toVariantMap() : QVariantMap();
}

QVariantMap ApplicationRoot::selectedDetailMap() const {
    return m_selectedDetail ? m_selectedDetail->toJson().toVariantMap() : QVariantMap();
}

QVariantMap ApplicationRoot::pendingDeepLinkMap() const {
    if (!m_pendingDeepLink)
        return {};
    return QVariantMap{{QStringLiteral("kind"), m_pendingDeepLink->kind},
                       {QStringLiteral("id"), m_pendingDeepLink->id},
                       {QStringLiteral("route"), m_pendingDeepLink->route}};
}

// ---------------------------------------------------------------- session

void ApplicationRoot::adoptCredentials(std::optional<QString> token, std::optional<QString> orgId) {
    if (token && token->isEmpty())
        token.reset();
    const bool changed = token != m_sessionToken || orgId != m_selectedOrgId;
    m_sessionToken = std::move(token);
    m_selectedOrgId = std::move(orgId);
    m_client->setSession(m_sessionToken, m_selectedOrgId);
    if (!changed)
        return;
    ++m_generation;
    emit sessionChanged();
    emit viewChanged();
    sessionInputsChanged();
}

void ApplicationRoot::sessionInputsChanged() {
    if (!m_sessionToken) {
        m_refreshTimer.stop();
        return;
    }
    restartTimer();
    queueRefresh();
    updateBadge();
}

void ApplicationRoot::restartTimer() {
    if (m_sessionToken && !m_closing)
        m_refreshTimer.start();
}

void ApplicationRoot::queueRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        refreshWorkspaceData();
    });
}

void ApplicationRoot::setRestoring(bool restoring) {
    if (m_restoring == restoring)
        return;
    m_restoring = restoring;
    emit viewChanged();
}

void ApplicationRoot::setWorkspaceError(std::optional<QString> error) {
    if (m_workspaceError == error)
        return;
    m_workspaceError = std::move(error);
    emit workspaceErrorChanged();
}

void ApplicationRoot::updateBadge() {
    if (!m_sessionToken || !m_badge)
        return;
    try {
        m_badge->setBadgeCount(actionableCount());
    } catch (...) {
    }
}

QCoro::Task<> ApplicationRoot::start() {
    if (m_started)
        co_return;
    m_started = true;
    co_await bootstrap();
}

QCoro::Task<> ApplicationRoot::bootstrap() {
    QPointer<ApplicationRoot> self(this);
    try {
        auto sessionRead = loadStoredSession(*m_secure);
        auto privacyRead = settle(m_keyValue->getItem(QString::fromLatin1(NOTIFICATION_PRIVACY_KEY)));
        const std::optional<StoredSession> stored = co_await std::move(sessionRead);
        const Settled<std::optional<QString>> privacy = co_await std::move(privacyRead);
        if (!alive(self))
            co_return;
        // The lock setting always reads off here: the desktop offers no biometrics.
        m_biometricEnabled = false;
        const bool privacyOn = privacy.value && *privacy.value == QLatin1String("1");
        if (privacyOn != m_notificationPrivacy) {
            m_notificationPrivacy = privacyOn;
            emit notificationPrivacyChanged();
        }
        if (!stored || stored->token.isEmpty()) {
            setRestoring(false);
            co_return;
        }
        if (m_biometricEnabled)
            setAppLocked(true);
        if (m_userEmail != stored->email) {
            m_userEmail = stored->email;
            emit sessionChanged();
        }
        adoptCredentials(stored->token, stored->orgId);
        setRestoring(false);
        quint64 generation = m_generation;

        const bool valid = co_await m_client->validateSession();
        if (!alive(self) || generation != m_generation)
            co_return;
        if (!valid) {
            co_await signOut();
            co_return;
        }

        const client::AccountRecord me = co_await m_client->getMe();
        if (!alive(self) || generation != m_generation)
            co_return;
        m_memberships = me.orgs;
        const ResolvedMembership resolved = resolveMembershipRole(m_memberships, m_selectedOrgId);
        m_userRole = resolved.role;
        if (m_memberships.isEmpty() && !m_onboardingPending) {
            m_onboardingPending = true;
            emit viewChanged();
        }
        emit sessionChanged();
        adoptCredentials(m_sessionToken, resolved.orgId);
        generation = m_generation;

        co_await readConfiguration(generation);
    } catch (...) {
        if (!alive(self))
            co_return;
        setRestoring(false);
        setWorkspaceError(client::formatApiConnectionError(std::current_exception(), m_baseUrl));
    }
}

QCoro::Task<> ApplicationRoot::readConfiguration(quint64 generation) {
    QPointer<ApplicationRoot> self(this);
    std::optional<client::MobileConfig> config;
    try {
        config = co_await m_client->getMobileConfig();
    } catch (...) {
        // No configuration: nothing to apply.
    }
    if (!alive(self) || generation != m_generation || !config)
        co_return;
    if (config->consoleBaseUrl)
        setRuntimeConsoleBaseUrl(acceptConsoleBaseUrl(config->consoleBaseUrl));
    if (const auto message = upgradeMessageFor(*config, m_options.appVersion); message && !m_upgradeMessage) {
        // Once set, the forced upgrade stays for the rest of the run.
        m_upgradeMessage = message;
        emit viewChanged();
    }
}

QCoro::Task<> ApplicationRoot::completeSignIn(QString token, QString email) {
    QPointer<ApplicationRoot> self(this);
    if (token.isEmpty())
        co_return;
    if (m_pendingMfa) {
        m_pendingMfa.reset();
        emit viewChanged();
    }
    m_userEmail = email;
    emit sessionChanged();
    adoptCredentials(token, m_selectedOrgId);
    quint64 generation = m_generation;

    std::optional<QString> chosenOrg;
    try {
        const client::AccountRecord me = co_await m_client->getMe();
        if (!alive(self) || generation != m_generation)
            co_return;
        m_memberships = me.orgs;
        if (m_memberships.isEmpty()) {
            m_onboardingPending = true;
            emit viewChanged();
        } else {
            const ResolvedMembership resolved = resolveMembershipRole(m_memberships, std::nullopt);
            m_userRole = resolved.role;
            chosenOrg = resolved.orgId;
            adoptCredentials(m_sessionToken, chosenOrg);
            generation = m_generation;
        }
        emit sessionChanged();
    } catch (...) {
        // The sign-in stands without the account record.
    }
    if (!alive(self) || generation != m_generation)
        co_return;
    co_await readConfiguration(generation);
    if (!alive(self) || generation != m_generation)
        co_return;

    StoredSession session;
    session.token = token;
    session.email = email;
    session.orgId = chosenOrg;
    co_await saveStoredSession(session, *m_secure);
    if (!alive(self))
        co_return;
    if (m_biometricEnabled)
        setAppLocked(true);
}

QCoro::Task<> ApplicationRoot::handleUnauthorized() {
    QPointer<ApplicationRoot> self(this);
    if (!m_sessionToken)
        co_return;
    const quint64 generation = m_generation;
    const bool valid = co_await m_client->validateSession();
    if (!alive(self) || generation != m_generation)
        co_return;
    if (!valid)
        co_await signOut();
}

QCoro::Task<> ApplicationRoot::signOut() {
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    QPointer<ApplicationRoot> self(this);

    // 1-2. This run's device record, else (with a known push token) the first of our platform.
    std::optional<QString> deviceId = m_registeredDeviceId;
    if (!deviceId && m_knownPushToken) {
        for (const auto& device : m_devices) {
            if (device.platform == QLatin1String(CURRENT_PLATFORM)) {
                deviceId = device.id;
                break;
            }
        }
    }
    if (deviceId) {
        try {
            co_await m_client->unregisterDevice(*deviceId);
        } catch (...) {
        }
        if (!alive(self))
            co_return;
    }
    // 3.
    try {
        co_await m_client->logout();
    } catch (...) {
    }
    if (!alive(self))
        co_return;
    // 4-5. Neither fails towards us.
    co_await clearStoredSession(*m_secure);
    if (!alive(self))
        co_return;
    try {
        co_await clearOfflineCache(*m_secure, *m_keyValue);
    } catch (...) {
    }
    if (!alive(self))
        co_return;
    // 6.
    m_client->setSession(std::nullopt, std::nullopt);
    m_knownPushToken.reset();
    m_registeredDeviceId.reset();
    m_autoRegistrationTried = false;
    ++m_generation;
    // 7.
    if (m_badge) {
        try {
            m_badge->setBadgeCount(0);
        } catch (...) {
        }
    }
    // 8.
    m_sessionToken.reset();
    m_refreshTimer.stop();
    emit sessionChanged();
    emit viewChanged();
    // 9.
    setRuntimeConsoleBaseUrl(std::nullopt);
    m_signingOut = false;
    emit signedOut();
}

// ---------------------------------------------------------------- workspace

void ApplicationRoot::refreshWorkspaceData() {
    runBestEffort(refreshWorkspace());
}

QCoro::Task<> ApplicationRoot::refreshWorkspace() {
    if (!m_sessionToken || m_closing)
        co_return;
    QPointer<ApplicationRoot> self(this);
    struct Running {
        QPointer<ApplicationRoot> root;
        explicit Running(ApplicationRoot* r) : root(r) { ++root->m_refreshesRunning; }
        ~Running() {
            if (alive(root))
                --root->m_refreshesRunning;
        }
    } running(this);
    const quint64 generation = m_generation;
    const quint64 sequence = ++m_refreshSequence;
    setWorkspaceError(std::nullopt);

    const bool homeIsFeed = m_statusFilter == QLatin1String("active") && !m_kindFilter;
    client::VesperlineOnCallClient& api = *m_client;
    // All requests are in flight together; each is awaited before anything is applied.
    auto feedTask = settle(fetchFeed(api, homeIsFeed, m_statusFilter, m_kindFilter));
    auto scheduleTask = settle(api.getOnCallSchedule());
    auto checksTask = settle(api.listUptimeChecks());
    auto devicesTask = settle(api.listDevices());
    auto hubsTask = settle(api.listMobileHubs());
    auto configTask = settle(api.getMobileConfig());
    auto homeTask = settle(homeIsFeed ? noHome() : optionalHome(api));
    Settled<FeedAnswer> feed = co_await std::move(feedTask);
    Settled<client::OnCallSchedule> schedule = co_await std::move(scheduleTask);
    Settled<QList<client::UptimeCheck>> checks = co_await std::move(checksTask);
    Settled<QList<client::PagingDevice>> devices = co_await std::move(devicesTask);
    Settled<QList<client::MobileHub>> hubs = co_await std::move(hubsTask);
    Settled<client::MobileConfig> config = co_await std::move(configTask);
    Settled<std::optional<client::MobileHome>> home = co_await std::move(homeTask);

    auto stale = [&] { return !alive(self) || generation != m_generation || sequence < m_appliedRefresh; };
    if (stale()) {
        if (alive(self))
            emit refreshFinished();
        co_return;
    }

    if (feed.error) {
        bool unauthorized = false;
        try {
            std::rethrow_exception(feed.error);
        } catch (const client::SessionUnauthorizedError&) {
            unauthorized = true;
        } catch (...) {
        }
        if (!unauthorized) {
            const std::optional<QJsonArray> cached = co_await loadInboxCache(*m_secure, *m_keyValue);
            if (stale()) {
                if (alive(self))
                    emit refreshFinished();
                co_return;
            }
            m_appliedRefresh = sequence;
            if (cached) {
                QList<IncidentSummary> incidents;
                for (const QJsonValue& value : *cached) {
                    if (value.isObject())
                        incidents.append(IncidentSummary::fromJson(value.toObject()));
                }
                setIncidents(incidents);
            }
            setWorkspaceError(client::formatApiConnectionError(feed.error, m_baseUrl));
        }
        emit refreshFinished();
        co_return;
    }

    m_appliedRefresh = sequence;
    if (config.value && config.value->consoleBaseUrl)
        setRuntimeConsoleBaseUrl(acceptConsoleBaseUrl(config.value->consoleBaseUrl));

    client::MobileSetup setup;
    if (feed.value->setup)
        setup = *feed.value->setup;
    else if (home.value && *home.value)
        setup = (*home.value)->setup;

    const client::OnCallNow onCallNow = feed.value->onCallNow.value_or(defaultOnCallNow());
    const client::OnCallSchedule newSchedule =
        schedule.value ? *schedule.value : client::DEFAULT_ON_CALL_SCHEDULE;
    const QList<client::UptimeCheck> newChecks = checks.value.value_or(QList<client::UptimeCheck>());
    const QList<client::PagingDevice> newDevices = devices.value.value_or(QList<client::PagingDevice>());
    const QList<client::MobileHub> newHubs = hubs.value.value_or(QList<client::MobileHub>());

    const bool dataChanged =
        !sameCounts(m_counts, feed.value->counts) || m_onCallNow.toJson() != onCallNow.toJson() ||
        m_schedule.toJson() != newSchedule.toJson() || toJsonArray(m_checks) != toJsonArray(newChecks) ||
        toJsonArray(m_devices) != toJsonArray(newDevices) || toJsonArray(m_hubs) != toJsonArray(newHubs) ||
        m_setup.toJson() != setup.toJson();
    const bool countsChanged = !sameCounts(m_counts, feed.value->counts);
    m_setup = setup;
    m_counts = feed.value->counts;
    m_onCallNow = onCallNow;
    m_schedule = newSchedule;
    m_checks = newChecks;
    m_devices = newDevices;
    m_hubs = newHubs;
    const QString refreshedAt = clockTimeNow();
    if (refreshedAt != m_lastRefreshedAt) {
        m_lastRefreshedAt = refreshedAt;
        emit lastRefreshedAtChanged();
    }
    if (dataChanged)
        emit workspaceDataChanged();
    if (countsChanged)
        updateBadge();
    setIncidents(feed.value->incidents);

    if (m_sessionToken && !readOnly() && m_devices.isEmpty() && !m_autoRegistrationTried)
        runBestEffort(registerAutomatically());

    // Written only when it differs from what this session and workspace last wrote.
    QJsonArray offline = feedForOfflineCache(feed.value->incidents);
    if (m_cachedGeneration != generation || offline != m_cachedFeed) {
        m_cachedGeneration = generation;
        m_cachedFeed = offline;
        co_await saveInboxCache(std::move(offline), *m_secure, *m_keyValue);
    }
    if (alive(self))
        emit refreshFinished();
}

void ApplicationRoot::setIncidents(const QList<IncidentSummary>& incidents) {
    m_incidentModel.replace(incidents);
    resolvePendingDeepLink();
}

void ApplicationRoot::setSelectedOrgId(const QString& orgId) {
    const ResolvedMembership resolved = resolveMembershipRole(m_memberships, orgId);
    if (resolved.orgId != orgId)
        return;
    if (m_userRole != resolved.role) {
        m_userRole = resolved.role;
        emit sessionChanged();
    }
    adoptCredentials(m_sessionToken, orgId);
    m_cachedGeneration = 0;
    runBestEffort(clearOfflineCache(*m_secure, *m_keyValue));
    if (m_sessionToken) {
        StoredSession session;
        session.token = *m_sessionToken;
        session.email = m_userEmail;
        session.orgId = orgId;
        runBestEffort(saveStoredSession(session, *m_secure));
    }
}

void ApplicationRoot::setStatusFilter(const QString& status) {
    if (status == m_statusFilter)
        return;
    m_statusFilter = status;
    emit filtersChanged();
    if (m_sessionToken) {
        restartTimer();
        queueRefresh();
    }
}

void ApplicationRoot::setKindFilter(const QString& kind) {
    const std::optional<QString> value = kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
    if (value == m_kindFilter)
        return;
    m_kindFilter = value;
    emit filtersChanged();
    if (m_sessionToken) {
        restartTimer();
        queueRefresh();
    }
}

// ---------------------------------------------------------------- selection

std::optional<IncidentSummary> ApplicationRoot::findIncident(const QString& kind, const QString& id) const {
    // A link carries the id percent-encoded; the feed carries it plain.
    const QString decoded = QUrl::fromPercentEncoding(id.toUtf8());
    for (const auto& incident : m_incidentModel.incidents()) {
        if (incident.kind == kind && (incident.id == id || incident.id == decoded))
            return incident;
    }
    return std::nullopt;
}

bool ApplicationRoot::handleSelectIncident(const QString& key) {
    const int row = m_incidentModel.indexOfKey(key);
    if (row < 0)
        return false;
    runBestEffort(selectIncident(m_incidentModel.incidents().at(row)));
    return true;
}

void ApplicationRoot::clearSelectedIncident() {
    ++m_selectionSequence;
    if (!m_selectedIncident && !m_selectedDetail)
        return;
    m_selectedIncident.reset();
    m_selectedDetail.reset();
    emit selectionChanged();
}

QCoro::Task<> ApplicationRoot::selectIncident(IncidentSummary incident) {
    QPointer<ApplicationRoot> self(this);
    const quint64 selection = ++m_selectionSequence;
    const quint64 generation = m_generation;
    // A detail of another incident never stands beside this one while it loads.
    if (m_selectedDetail && m_selectedDetail->incident.key() != incident.key())
        m_selectedDetail.reset();
    m_selectedIncident = incident;
    emit selectionChanged();

    std::optional<client::IncidentDetail> detail;
    try {
        detail = co_await m_client->getIncidentDetail(incident.kind, incident.id);
    } catch (...) {
    }
    if (!alive(self) || selection != m_selectionSequence || generation != m_generation)
        co_return;
    m_selectedDetail = detail ? *detail : substituteDetail(incident);
    emit selectionChanged();
}

QCoro::Task<bool> ApplicationRoot::openIncidentTask(QString key, QString tab, QString route) {
    const int row = m_incidentModel.indexOfKey(key);
    if (row < 0)
        co_return false;
    QPointer<ApplicationRoot> self(this);
    const quint64 generation = m_generation;
    co_await selectIncident(m_incidentModel.incidents().at(row));
    if (!alive(self) || generation != m_generation || !m_selectedIncident ||
        m_selectedIncident->key() != key || !m_selectedDetail || m_selectedDetail->incident.key() != key)
        co_return false;
    if (tab == QLatin1String(routes::Incidents))
        co_return m_navigation.navigateIncidentsScreen(route.isEmpty() ? QString::fromLatin1(routes::Detail)
                                                                       : route);
    co_return m_navigation.navigate(tab, route);
}

void ApplicationRoot::openIncident(const QString& key, const QString& tab, const QString& route) {
    [](QCoro::Task<bool> task) -> QCoro::Task<> {
        co_await std::move(task);
    }(openIncidentTask(key, tab, route));
}

QCoro::Task<> ApplicationRoot::refreshAfterAction(QString kind, QString id) {
    QPointer<ApplicationRoot> self(this);
    const quint64 generation = m_generation;
    co_await refreshWorkspace();
    if (!alive(self) || generation != m_generation || !m_selectedIncident ||
        m_selectedIncident->kind != kind || m_selectedIncident->id != id)
        co_return;
    const quint64 selection = m_selectionSequence;
    std::optional<client::IncidentDetail> detail;
    try {
        detail = co_await m_client->getIncidentDetail(kind, id);
    } catch (...) {
    }
    if (!detail || !alive(self) || selection != m_selectionSequence || generation != m_generation)
        co_return;
    m_selectedDetail = std::move(*detail);
    emit selectionChanged();
}

void ApplicationRoot::refreshAfterActionLater(const QString& kind, const QString& id) {
    runBestEffort(refreshAfterAction(kind, id));
}

// ---------------------------------------------------------------- links

void ApplicationRoot::setPendingDeepLink(std::optional<PendingDeepLink> link) {
    if (link == m_pendingDeepLink)
        return;
    m_pendingDeepLink = std::move(link);
    emit pendingDeepLinkChanged();
    resolvePendingDeepLink();
}

void ApplicationRoot::clearPendingDeepLink() {
    setPendingDeepLink(std::nullopt);
}

void ApplicationRoot::resolvePendingDeepLink() {
    if (!m_pendingDeepLink || m_pendingOpening == m_pendingDeepLink)
        return;
    const auto incident = findIncident(m_pendingDeepLink->kind, m_pendingDeepLink->id);
    if (!incident)
        return;
    runBestEffort(openPendingIncident(*incident, *m_pendingDeepLink));
}

QCoro::Task<> ApplicationRoot::openPendingIncident(IncidentSummary incident, PendingDeepLink link) {
    QPointer<ApplicationRoot> self(this);
    m_pendingOpening = link;
    co_await selectIncident(incident);
    if (!alive(self))
        co_return;
    if (m_pendingOpening == link)
        m_pendingOpening.reset();
    if (m_pendingDeepLink != link)
        co_return;
    setPendingDeepLink(std::nullopt);
    m_navigation.navigateIncidentsScreen(link.route.isEmpty() ? QString::fromLatin1(routes::Detail)
                                                              : link.route);
}

void ApplicationRoot::handleIncomingLink(const QString& text) {
    const auto parsed = parseVesperlineDeepLink(text);
    if (!parsed)
        return;
    if (const auto* incidentLink = std::get_if<IncidentDeepLink>(&*parsed)) {
        const QString route = incidentPanelToStackScreen(incidentLink->panel);
        PendingDeepLink pending{incidentLink->kind, incidentLink->id, route};
        if (m_locked) {
            setPendingDeepLink(pending);
            return;
        }
        if (const auto incident = findIncident(incidentLink->kind, incidentLink->id)) {
            runBestEffort(selectIncident(*incident));
        } else {
            setPendingDeepLink(pending);
            refreshWorkspaceData();
        }
        m_navigation.navigateIncidentsScreen(route);
        return;
    }
    if (const auto* observeLink = std::get_if<ObserveDeepLink>(&*parsed)) {
        if (m_locked)
            return;
        QVariantMap params;
        if (observeLink->target.env || observeLink->target.service) {
            if (observeLink->target.env)
                params.insert(QStringLiteral("env"), *observeLink->target.env);
            if (observeLink->target.service)
                params.insert(QStringLiteral("service"), *observeLink->target.service);
        }
        m_navigation.navigateObserveScreen(observeSegmentToScreen(observeLink->target.screen), params);
    }
    // Sign-in links are taken by the sign-in screens while they are shown.
}

// ---------------------------------------------------------------- gates and settings

void ApplicationRoot::signInCompleted(const QString& token, const QString& email) {
    runBestEffort(completeSignIn(token, email));
}

void ApplicationRoot::onSignOut() {
    runBestEffort(signOut());
}

void ApplicationRoot::setPendingMfa(const QString& mfaToken, const QString& email) {
    m_pendingMfa = PendingMfa{mfaToken, email};
    emit viewChanged();
}

void ApplicationRoot::clearPendingMfa() {
    if (!m_pendingMfa)
        return;
    m_pendingMfa.reset();
    emit viewChanged();
}

void ApplicationRoot::finishOnboarding() {
    if (!m_onboardingPending && !m_onboardingGuideOpen)
        return;
    m_onboardingPending = false;
    m_onboardingGuideOpen = false;
    emit viewChanged();
}

void ApplicationRoot::setOnboardingGuideOpen(bool open) {
    if (m_onboardingGuideOpen == open)
        return;
    m_onboardingGuideOpen = open;
    emit viewChanged();
}

void ApplicationRoot::setAppLocked(bool locked) {
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit viewChanged();
}

void ApplicationRoot::setNotificationPrivacy(bool enabled) {
    runBestEffort(applyNotificationPrivacy(enabled));
}

QCoro::Task<> ApplicationRoot::applyNotificationPrivacy(bool enabled) {
    QPointer<ApplicationRoot> self(this);
    try {
        co_await m_keyValue->setItem(QString::fromLatin1(NOTIFICATION_PRIVACY_KEY),
                                     enabled ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (...) {
        // Best effort: the flag still applies for this run.
    }
    if (!alive(self))
        co_return;
    if (m_notificationPrivacy != enabled) {
        m_notificationPrivacy = enabled;
        emit notificationPrivacyChanged();
    }
    if (m_sessionToken && m_knownPushToken)
        co_await reregisterForPrivacy();
}

QCoro::Task<> ApplicationRoot::changeBiometricEnabled(bool enabled) {
    if (enabled)
        throw ActionError(QString::fromUtf8(BIOMETRICS_NOT_ENROLLED));
    // Turning it off: it is never on here, so there is nothing to confirm.
    m_biometricEnabled = false;
    setAppLocked(false);
    co_return;
}

void ApplicationRoot::setApplicationState(AppState state) {
    if (state == m_appState)
        return;
    m_appState = state;
    if (state != AppState::Active) {
        // No biometric prompt ever shows here, so "inactive" is handled like "background".
        if (state == AppState::Background && !m_backgroundSince)
            m_backgroundSince = now();
        if (!m_privacyOverlay) {
            m_privacyOverlay = true;
            emit privacyOverlayChanged();
        }
        return;
    }
    if (m_privacyOverlay) {
        m_privacyOverlay = false;
        emit privacyOverlayChanged();
    }
    const std::optional<qint64> since = std::exchange(m_backgroundSince, std::nullopt);
    refreshWorkspaceData();
    const qint64 current = now();
    if (m_sessionToken && since && current - *since > REVALIDATE_AFTER_BACKGROUND_MS)
        runBestEffort(revalidateAfterBackground());
    if (shouldLockOnResume(m_biometricEnabled, since, current))
        setAppLocked(true);
}

QCoro::Task<> ApplicationRoot::revalidateAfterBackground() {
    QPointer<ApplicationRoot> self(this);
    const quint64 generation = m_generation;
    const bool valid = co_await m_client->validateSession();
    if (!alive(self) || generation != m_generation)
        co_return;
    if (!valid)
        co_await signOut();
}

} // namespace tollvane::core
