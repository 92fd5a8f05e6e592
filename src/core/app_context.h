#pragma once

#include "desktop_alerts.h"
#include "desktop_preferences.h"
#include "incident_feed.h"
#include "incident_selection.h"
#include "key_value_store.h"
#include "lifetime.h"
#include "link_router.h"
#include "navigation_model.h"
#include "paging_state.h"
#include "secure_store.h"
#include "serial_queue.h"
#include "session_state.h"
#include "shell_badges.h"
#include "view_gates.h"
#include "workspace_lists.h"
#include "workspace_refresh.h"

#include <vesperline_on_call_client.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QWindow;

namespace tollvane::core {

class ApplicationBadge;
class DeepLinks;
class LoginItem;
class NotificationCenter;

inline constexpr qint64 REVALIDATE_AFTER_BACKGROUND_MS = 300000;

enum class AppState { Active, Background, Inactive };

struct AppContextOptions {
    AppContextOptions() = default;
    std::optional<QString> apiBaseUrl; // none: the build's API base URL
    std::shared_ptr<client::ServiceTransport> transport;
    SecureStore* secureStore = nullptr;     // none: the program's secure store
    KeyValueStore* keyValueStore = nullptr; // none: the program's key-value store
    std::function<qint64()> clock;          // ms since the epoch; none: the system clock
    int refreshIntervalMs = REFRESH_INTERVAL_MS;
    QString appVersion; // empty: the running version
};

// The application context, as QML sees it (the singleton AppContext): a thin owner of the parts
// that each hold one concern and its reset rules, handed to QML as constant sub-objects:
//
//   session    who is signed in, the workspace and the role (SessionState)
//   gates      the views before the tabs and the top-level view (ViewGates)
//   refresh    the 30-second heartbeat, the last refresh and the workspace error (WorkspaceRefresh)
//   feed       incidents, counters, on-call now, paging readiness, filters, offline copy (IncidentFeed)
//   selection  the incident the detail shows and its held detail (IncidentSelection)
//   onCall, checks, hubs   the schedule, uptime checks and console hubs (workspace_lists.h)
//   paging     this client as a paging device (PagingState)
//   links      deep links and notification responses (LinkRouter)
//   badges     tab and header badges (ShellBadges)
//   navigation the signed-in tabs and stacks (NavigationModel)
//   desktop    this computer's own settings: desktop alerts, tray, start at login (DesktopPreferences)
//
// Not seen by QML: the desktop alerts raised after each refresh (DesktopAlerts).
//
// The parts do not know each other beyond what they read; this owner wires them. The flows that
// cross parts are here: start and bootstrap, sign-in, sign-out, workspace selection, the expired
// session, foreground and background. Every change of session or workspace resets every part that
// holds workspace data, so nothing of one workspace or account acts or shows in another.
class AppContext : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppContext)
    QML_SINGLETON
    Q_PROPERTY(tollvane::core::SessionState* session READ session CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::ViewGates* gates READ gates CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::WorkspaceRefresh* refresh READ refresh CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::IncidentFeed* feed READ feed CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::IncidentSelection* selection READ selection CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::OnCallState* onCall READ onCall CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::UptimeChecksState* checks READ checks CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::ConsoleHubsState* hubs READ hubs CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::PagingState* paging READ paging CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::LinkRouter* links READ links CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::ShellBadges* badges READ badges CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::NavigationModel* navigation READ navigation CONSTANT FINAL)
    Q_PROPERTY(tollvane::core::DesktopPreferences* desktop READ desktop CONSTANT FINAL)

public:
    // Not default-constructible on purpose: QML would otherwise make its own instance instead of
    // asking create() for this one.
    explicit AppContext(AppContextOptions options, QObject* parent = nullptr);
    ~AppContext() override;

    // The instance QML sees as AppContext; the host installs it before loading any QML.
    static void setInstance(AppContext* instance);
    static AppContext* instance();
    static AppContext* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // Platform facilities (optional).
    void setBadge(ApplicationBadge* badge);
    void attachDeepLinks(DeepLinks& links);
    void attachNotifications(NotificationCenter* notifications);
    void setLoginItem(LoginItem* item);
    // Background while the window is minimised or hidden, active otherwise.
    void followWindow(QWindow* window);

    // Seeds the session from the memory mirror, then runs the bootstrap (once per object). The
    // task completes when the bootstrap has decided.
    QCoro::Task<> start();

    client::VesperlineOnCallClient& client() { return *m_client; }
    QString apiBaseUrl() const { return m_baseUrl; }
    SessionState* session() { return &m_session; }
    ViewGates* gates() { return &m_gates; }
    WorkspaceRefresh* refresh() { return &m_refresh; }
    IncidentFeed* feed() { return &m_feed; }
    IncidentSelection* selection() { return &m_selection; }
    OnCallState* onCall() { return &m_onCall; }
    UptimeChecksState* checks() { return &m_checks; }
    ConsoleHubsState* hubs() { return &m_hubs; }
    PagingState* paging() { return &m_paging; }
    LinkRouter* links() { return &m_links; }
    ShellBadges* badges() { return &m_badges; }
    NavigationModel* navigation() { return &m_navigation; }
    DesktopPreferences* desktop() { return &m_desktop; }
    DesktopAlerts* desktopAlerts() { return &m_alerts; }
    // Nothing is running on behalf of the workspace: no refresh queued or running, no write of the
    // offline copy or the session record waiting.
    bool idle() const;

    QCoro::Task<> completeSignIn(QString token, QString email);
    QCoro::Task<> signOut();
    // After a responder action succeeded: the refresh, then the held detail fetched again while the
    // selected incident is still that one; once, even when the refresh changed its row.
    QCoro::Task<> refreshAfterAction(QString kind, QString id);
    // Fails with ActionError: biometrics are never available on the desktop.
    QCoro::Task<> changeBiometricEnabled(bool enabled);
    void setApplicationState(AppState state);

    Q_INVOKABLE void signInCompleted(const QString& token, const QString& email);
    Q_INVOKABLE void onSignOut();
    // Workspace selection: only an id among the memberships is taken.
    Q_INVOKABLE void setSelectedOrgId(const QString& orgId);
    Q_INVOKABLE void refreshAfterActionLater(const QString& kind, const QString& id);

signals:
    // After every sign-out has run to its end.
    void signedOut();
    // Something the user chose outside the window (a desktop alert) opened in it: the window comes
    // to the front.
    void windowRequested();

private:
    QCoro::Task<> bootstrap();
    QCoro::Task<> readConfiguration(quint64 scope);
    QCoro::Task<> handleUnauthorized();
    QCoro::Task<> revalidateAfterBackground();
    QCoro::Task<RefreshAnswer> fetchConfiguration();
    // Takes the credentials and resets what belonged to the previous ones.
    void adopt(std::optional<QString> token, std::optional<QString> orgId);
    // Nothing of the previous workspace shows or acts.
    void resetWorkspaceParts();
    void saveSession(std::optional<QString> orgId);
    qint64 now() const;

    AppContextOptions m_options;
    std::optional<QString> m_lockRefusal; // the API host lock refused the configured base URL (set first)
    QString m_baseUrl;
    std::unique_ptr<client::VesperlineOnCallClient> m_client;
    SecureStore* m_secure;
    KeyValueStore* m_keyValue;
    QPointer<NotificationCenter> m_notifications;
    // Writes of the session record, one at a time in order: a save asked for before a sign-out can
    // never land after its clear.
    SerialQueue m_sessionWrites;

    NavigationModel m_navigation;
    SessionState m_session;
    ViewGates m_gates;
    WorkspaceRefresh m_refresh;
    QMetaObject::Connection m_offlineBadge;
    IncidentFeed m_feed;
    IncidentSelection m_selection;
    OnCallState m_onCall;
    UptimeChecksState m_checks;
    ConsoleHubsState m_hubs;
    PagingState m_paging;
    LinkRouter m_links;
    ShellBadges m_badges;
    DesktopPreferences m_desktop;
    DesktopAlerts m_alerts;

    bool m_started = false;
    bool m_signingOut = false;
    QString m_lastView;
    AppState m_appState = AppState::Active;
    std::optional<qint64> m_backgroundSince;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
