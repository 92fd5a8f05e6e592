#pragma once

#include "application_badge.h"
#include "incident_list_model.h"
#include "key_value_store.h"
#include "navigation_model.h"
#include "paging.h"
#include "secure_store.h"

#include <vesperline_on_call_client.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QQmlEngine;
class QJSEngine;
class QWindow;

namespace tollvane::core {

class DeepLinks;
class NotificationCenter;

inline constexpr char CURRENT_PLATFORM[] = "ios"; // the platform key the service expects from us
inline constexpr int REFRESH_INTERVAL_MS = 30000;
inline constexpr qint64 REVALIDATE_AFTER_BACKGROUND_MS = 300000;
inline constexpr int FEED_LIMIT = 200;
inline constexpr char NOTIFICATION_PRIVACY_KEY[] = "vesperline_oncall_notif_privacy";
inline constexpr char BIOMETRICS_NOT_ENROLLED[] =
    "Biometrics are not enrolled on this device. Set up Face ID or fingerprint in device Settings.";

enum class AppState { Active, Background, Inactive };

// The feed as the offline cache keeps it: each incident as the service sent it.
QJsonArray feedForOfflineCache(const QList<client::IncidentSummary>& incidents);

// Lock on return when the lock setting is on and the program was away for at least 30 s.
bool shouldLockOnResume(bool lockEnabled, std::optional<qint64> backgroundSince, qint64 now);

// A local action was refused; the message is meant for the user.
class ActionError : public std::runtime_error {
public:
    explicit ActionError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

struct ApplicationRootOptions {
    ApplicationRootOptions() = default;
    std::optional<QString> apiBaseUrl; // none: the build's API base URL
    std::shared_ptr<client::ServiceTransport> transport;
    SecureStore* secureStore = nullptr;     // none: the program's secure store
    KeyValueStore* keyValueStore = nullptr; // none: the program's key-value store
    std::function<qint64()> clock;          // ms since the epoch; none: the system clock
    int refreshIntervalMs = REFRESH_INTERVAL_MS;
    QString appVersion; // empty: the running version
};

// The application context: owns the service client, the session and the selected workspace, the
// workspace data several screens share, the gates before the signed-in tabs, the periodic refresh,
// the expired-session rule, sign-out and link routing. QML reads it as the singleton AppContext.
//
// Answers that arrive after the state they were asked for has gone (sign-out, another session or
// workspace, another selected incident, a newer refresh already applied) are dropped.
class ApplicationRoot : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppContext)
    QML_SINGLETON

    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    Q_PROPERTY(bool restoring READ restoring NOTIFY viewChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY sessionChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY sessionChanged)
    Q_PROPERTY(QString userRole READ userRole NOTIFY sessionChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY sessionChanged)
    Q_PROPERTY(QVariantList orgs READ orgs NOTIFY sessionChanged)
    Q_PROPERTY(QString selectedOrgId READ selectedOrgId NOTIFY sessionChanged)
    Q_PROPERTY(QString selectedOrgName READ selectedOrgName NOTIFY sessionChanged)
    Q_PROPERTY(QString currentPlatform READ currentPlatform CONSTANT)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString kindFilter READ kindFilter WRITE setKindFilter NOTIFY filtersChanged)
    Q_PROPERTY(tollvane::core::IncidentListModel* incidents READ incidentModel CONSTANT)
    Q_PROPERTY(QVariantMap counts READ countsMap NOTIFY workspaceDataChanged)
    Q_PROPERTY(int actionableCount READ actionableCount NOTIFY workspaceDataChanged)
    Q_PROPERTY(int headerBadgeCount READ headerBadgeCount NOTIFY workspaceDataChanged)
    Q_PROPERTY(QVariantMap onCallNow READ onCallNowMap NOTIFY workspaceDataChanged)
    Q_PROPERTY(QVariantMap schedule READ scheduleMap NOTIFY workspaceDataChanged)
    Q_PROPERTY(QVariantList checks READ checksList NOTIFY workspaceDataChanged)
    Q_PROPERTY(QVariantList devices READ devicesList NOTIFY workspaceDataChanged)
    Q_PROPERTY(QVariantList mobileHubs READ hubsList NOTIFY workspaceDataChanged)
    Q_PROPERTY(QVariantMap mobileSetup READ mobileSetupMap NOTIFY workspaceDataChanged)
    Q_PROPERTY(QString lastRefreshedAt READ lastRefreshedAt NOTIFY lastRefreshedAtChanged)
    Q_PROPERTY(QString workspaceError READ workspaceError NOTIFY workspaceErrorChanged)
    Q_PROPERTY(QVariantMap selectedIncident READ selectedIncidentMap NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap selectedDetail READ selectedDetailMap NOTIFY selectionChanged)
    Q_PROPERTY(QString upgradeMessage READ upgradeMessage NOTIFY viewChanged)
    Q_PROPERTY(bool onboardingPending READ onboardingPending NOTIFY viewChanged)
    Q_PROPERTY(bool onboardingGuideOpen READ onboardingGuideOpen NOTIFY viewChanged)
    Q_PROPERTY(QString pendingMfaEmail READ pendingMfaEmail NOTIFY viewChanged)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY viewChanged)
    Q_PROPERTY(bool appLocked READ appLocked WRITE setAppLocked NOTIFY viewChanged)
    Q_PROPERTY(bool privacyOverlay READ privacyOverlay NOTIFY privacyOverlayChanged)
    Q_PROPERTY(bool notificationPrivacy READ notificationPrivacy NOTIFY notificationPrivacyChanged)
    Q_PROPERTY(QVariantMap pendingDeepLink READ pendingDeepLinkMap NOTIFY pendingDeepLinkChanged)
    Q_PROPERTY(tollvane::core::NavigationModel* navigation READ navigation CONSTANT)

public:
    struct PendingDeepLink {
        QString kind;
        QString id;
        QString route;
        friend bool operator==(const PendingDeepLink&, const PendingDeepLink&) = default;
    };

    // Not default-constructible on purpose: QML would otherwise make its own instance instead of
    // asking create() for this one.
    explicit ApplicationRoot(ApplicationRootOptions options, QObject* parent = nullptr);
    ~ApplicationRoot() override;

    // The instance QML sees as AppContext; the host installs it before loading any QML.
    static void setInstance(ApplicationRoot* instance);
    static ApplicationRoot* instance();
    static ApplicationRoot* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Platform facilities (optional): the application badge, the deep links (initial link once,
    // later links as events), the notification facility.
    void setBadge(ApplicationBadge* badge) { m_badge = badge; }
    void attachDeepLinks(DeepLinks& links);
    void attachNotifications(NotificationCenter* notifications);
    // Background while the window is minimised or hidden, active otherwise.
    void followWindow(QWindow* window);

    // Seeds the session from the memory mirror, then runs the bootstrap (once per object). The
    // task completes when the bootstrap has decided.
    QCoro::Task<> start();

    // --- state
    client::VesperlineOnCallClient& client() { return *m_client; }
    QString apiBaseUrl() const { return m_baseUrl; }
    QString view() const;
    bool restoring() const { return m_restoring; }
    bool signedIn() const { return m_sessionToken.has_value(); }
    const std::optional<QString>& sessionToken() const { return m_sessionToken; }
    QString userEmail() const { return m_userEmail; }
    QString userRole() const { return m_userRole; }
    bool readOnly() const;
    const QList<client::WorkspaceMembership>& memberships() const { return m_memberships; }
    QVariantList orgs() const;
    QString selectedOrgId() const { return m_selectedOrgId.value_or(QString()); }
    const std::optional<QString>& selectedOrg() const { return m_selectedOrgId; }
    QString selectedOrgName() const;
    QString currentPlatform() const { return QString::fromLatin1(CURRENT_PLATFORM); }
    QString statusFilter() const { return m_statusFilter; }
    QString kindFilter() const { return m_kindFilter.value_or(QString()); }
    IncidentListModel* incidentModel() { return &m_incidentModel; }
    const QList<client::IncidentSummary>& incidents() const { return m_incidentModel.incidents(); }
    const client::IncidentCounts& counts() const { return m_counts; }
    QVariantMap countsMap() const;
    int actionableCount() const;
    int headerBadgeCount() const;
    const client::OnCallNow& onCallNow() const { return m_onCallNow; }
    QVariantMap onCallNowMap() const;
    const client::OnCallSchedule& schedule() const { return m_schedule; }
    QVariantMap scheduleMap() const;
    QVariantList checksList() const;
    const QList<client::PagingDevice>& devices() const { return m_devices; }
    QVariantList devicesList() const;
    QVariantList hubsList() const;
    const client::MobileSetup& mobileSetup() const { return m_setup; }
    QVariantMap mobileSetupMap() const;
    QString lastRefreshedAt() const { return m_lastRefreshedAt; }
    QString workspaceError() const { return m_workspaceError.value_or(QString()); }
    const std::optional<client::IncidentSummary>& selectedIncident() const { return m_selectedIncident; }
    const std::optional<client::IncidentDetail>& selectedDetail() const { return m_selectedDetail; }
    QVariantMap selectedIncidentMap() const;
    QVariantMap selectedDetailMap() const;
    QString upgradeMessage() const { return m_upgradeMessage.value_or(QString()); }
    bool onboardingPending() const { return m_onboardingPending; }
    bool onboardingGuideOpen() const { return m_onboardingGuideOpen; }
    QString pendingMfaEmail() const { return m_pendingMfa ? m_pendingMfa->email : QString(); }
    bool biometricEnabled() const { return m_biometricEnabled; }
    bool appLocked() const { return m_locked; }
    bool privacyOverlay() const { return m_privacyOverlay; }
    bool notificationPrivacy() const { return m_notificationPrivacy; }
    const std::optional<PendingDeepLink>& pendingDeepLink() const { return m_pendingDeepLink; }
    QVariantMap pendingDeepLinkMap() const;
    NavigationModel* navigation() { return &m_navigation; }
    // A refresh is queued or running.
    bool refreshPending() const { return m_refreshQueued || m_refreshesRunning > 0; }
    const std::optional<QString>& registeredDeviceId() const { return m_registeredDeviceId; }
    const std::optional<QString>& knownPushToken() const { return m_knownPushToken; }

    // --- paging (coroutines fail with ActionError carrying the text to show)
    QCoro::Task<> registerPushDevice(PagingPreferences preferences);
    QCoro::Task<> unregisterPagingDevice(QString deviceId);
    QCoro::Task<QString> sendTestPush();
    // An opened notification or an action chosen on it; `data` is the notification's data.
    QCoro::Task<> handleNotificationResponse(QString actionId, QJsonObject data);
    PagingPreferences currentPreferences() const;
    // Tests replace the desktop's facility.
    void setPushFacility(PushFacility facility) { m_pushFacility = std::move(facility); }

    // --- actions (coroutines for C++ callers and tests; QML calls the invokables below)
    QCoro::Task<> refreshWorkspace();
    QCoro::Task<> selectIncident(client::IncidentSummary incident);
    // Selects the feed incident of that key, waits until its detail is held, then focuses the tab
    // at the route. True when it navigated: false for a key not in the feed, or when another
    // incident was selected or the session or workspace changed meanwhile.
    QCoro::Task<bool> openIncidentTask(QString key, QString tab, QString route);
    // After a responder action succeeded: the refresh, then the held detail fetched again while the
    // selected incident is still that one (a failed fetch keeps the old detail).
    QCoro::Task<> refreshAfterAction(QString kind, QString id);
    QCoro::Task<> completeSignIn(QString token, QString email);
    QCoro::Task<> signOut();
    QCoro::Task<> applyNotificationPrivacy(bool enabled);
    // Fails with ActionError: biometrics are never available on the desktop.
    QCoro::Task<> changeBiometricEnabled(bool enabled);
    void setApplicationState(AppState state);

    Q_INVOKABLE void refreshWorkspaceData();
    Q_INVOKABLE void setSelectedOrgId(const QString& orgId);
    void setStatusFilter(const QString& status);
    // Empty clears the kind filter.
    void setKindFilter(const QString& kind);
    // By key "{kind}:{id}" of an incident of the feed; false when it is not in the feed.
    Q_INVOKABLE bool handleSelectIncident(const QString& key);
    Q_INVOKABLE void clearSelectedIncident();
    Q_INVOKABLE void openIncident(const QString& key, const QString& tab = QStringLiteral("Incidents"),
                                  const QString& route = QStringLiteral("Detail"));
    Q_INVOKABLE void refreshAfterActionLater(const QString& kind, const QString& id);
    Q_INVOKABLE void onSignOut();
    Q_INVOKABLE void signInCompleted(const QString& token, const QString& email);
    Q_INVOKABLE void setPendingMfa(const QString& mfaToken, const QString& email);
    Q_INVOKABLE void clearPendingMfa();
    Q_INVOKABLE void finishOnboarding();
    Q_INVOKABLE void setOnboardingGuideOpen(bool open);
    Q_INVOKABLE void setNotificationPrivacy(bool enabled);
    void setAppLocked(bool locked);
    Q_INVOKABLE void clearPendingDeepLink();
    // Preferences as a map of PagingPreferences fields; a missing field keeps the current value,
    // a missing notificationPrivacy the device setting. Ends with pushRegistrationFinished.
    Q_INVOKABLE void onRegisterPushDevice(const QVariantMap& preferences);
    Q_INVOKABLE void onUnregisterDevice(const QString& deviceId);
    // Ends with testPushFinished.
    Q_INVOKABLE void onSendTestPush();
    // The link handler: vesperline incident and Observe links; everything else is left alone.
    Q_INVOKABLE void handleIncomingLink(const QString& link);

signals:
    void viewChanged();
    void sessionChanged();
    void filtersChanged();
    void workspaceDataChanged();
    void lastRefreshedAtChanged();
    void workspaceErrorChanged();
    void selectionChanged();
    void privacyOverlayChanged();
    void notificationPrivacyChanged();
    void pendingDeepLinkChanged();
    // After every refresh that ran to its end (applied, failed or dropped as stale).
    void refreshFinished();
    void pushRegistrationFinished(bool ok, const QString& message);
    void unregisterFinished(bool ok, const QString& message);
    void testPushFinished(bool ok, const QString& message);
    void signedOut();

private:
    struct PendingMfa {
        QString mfaToken;
        QString email;
    };

    static bool alive(const QPointer<ApplicationRoot>& self);
    QCoro::Task<> bootstrap();
    QCoro::Task<> readConfiguration(quint64 generation);
    QCoro::Task<> handleUnauthorized();
    QCoro::Task<> revalidateAfterBackground();
    QCoro::Task<> registerAutomatically();
    QCoro::Task<> reregisterForPrivacy();
    void adoptCredentials(std::optional<QString> token, std::optional<QString> orgId);
    void sessionInputsChanged();
    void queueRefresh();
    void restartTimer();
    void setRestoring(bool restoring);
    void setWorkspaceError(std::optional<QString> error);
    void setIncidents(const QList<client::IncidentSummary>& incidents);
    void updateBadge();
    void setPendingDeepLink(std::optional<PendingDeepLink> link);
    void resolvePendingDeepLink();
    QCoro::Task<> openPendingIncident(client::IncidentSummary incident, PendingDeepLink link);
    qint64 now() const;
    std::optional<client::IncidentSummary> findIncident(const QString& kind, const QString& id) const;

    ApplicationRootOptions m_options;
    QString m_baseUrl;
    std::unique_ptr<client::VesperlineOnCallClient> m_client;
    SecureStore* m_secure;
    KeyValueStore* m_keyValue;
    ApplicationBadge* m_badge = nullptr;
    QPointer<NotificationCenter> m_notifications;

    // Bumped whenever the session token or the selected workspace changes: answers asked for an
    // older generation are dropped.
    quint64 m_generation = 0;
    quint64 m_refreshSequence = 0;
    quint64 m_appliedRefresh = 0;
    quint64 m_selectionSequence = 0;
    int m_refreshesRunning = 0;
    // The feed last written to the offline cache, and for which session and workspace.
    QJsonArray m_cachedFeed;
    quint64 m_cachedGeneration = 0;
    bool m_started = false;
    bool m_refreshQueued = false;
    bool m_signingOut = false;
    bool m_closing = false;
    QString m_lastView;
    AppState m_appState = AppState::Active;
    std::optional<PendingDeepLink> m_pendingOpening;

    bool m_restoring = true;
    std::optional<QString> m_sessionToken;
    QString m_userEmail;
    QString m_userRole;
    QList<client::WorkspaceMembership> m_memberships;
    std::optional<QString> m_selectedOrgId;
    std::optional<PendingMfa> m_pendingMfa;
    bool m_onboardingPending = false;
    bool m_onboardingGuideOpen = false;
    std::optional<QString> m_upgradeMessage;
    QString m_statusFilter = QStringLiteral("active");
    std::optional<QString> m_kindFilter;
    IncidentListModel m_incidentModel;
    client::IncidentCounts m_counts;
    client::OnCallNow m_onCallNow;
    std::optional<client::IncidentSummary> m_selectedIncident;
    std::optional<client::IncidentDetail> m_selectedDetail;
    client::OnCallSchedule m_schedule;
    QList<client::UptimeCheck> m_checks;
    QList<client::PagingDevice> m_devices;
    QList<client::MobileHub> m_hubs;
    client::MobileSetup m_setup;
    QString m_lastRefreshedAt;
    std::optional<QString> m_workspaceError;
    bool m_biometricEnabled = false;
    bool m_locked = false;
    bool m_privacyOverlay = false;
    bool m_notificationPrivacy = false;
    std::optional<PendingDeepLink> m_pendingDeepLink;
    NavigationModel m_navigation;
    QTimer m_refreshTimer;

    // Kept beside the state.
    std::optional<QString> m_knownPushToken;
    std::optional<QString> m_registeredDeviceId;
    bool m_autoRegistrationTried = false;
    std::optional<qint64> m_backgroundSince;
    PushFacility m_pushFacility;
};

} // namespace tollvane::core
