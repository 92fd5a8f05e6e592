#include "setup_checklist_controller.h"

#include <app_context.h>
#include <navigation_routes.h>
#include <vesperline_on_call_client.h>

namespace tollvane::oncall {

using core::ActionRun;
using Work = core::ActionRunner::Work;

SetupChecklistController::SetupChecklistController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_items({"itemId", "label", "done", "detail", "shortcut"}) {
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &SetupChecklistController::enablingChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &SetupChecklistController::pushErrorChanged);
    if (m_root) {
        connect(m_root->feed(), &core::IncidentFeed::setupChanged, this, &SetupChecklistController::publish);
        connect(m_root->session(), &core::SessionState::userRoleChanged, this,
                &SetupChecklistController::readOnlyChanged);
        connect(m_root->session(), &core::SessionState::userEmailChanged, this,
                &SetupChecklistController::readinessChanged);
        core::runDetached(readMfa());
    }
    publish();
}

SetupChecklistController::~SetupChecklistController() {
    m_lifetime.end();
}

QCoro::Task<> SetupChecklistController::readMfa() {
    const core::Alive alive = m_lifetime.alive();
    try {
        m_mfa = co_await core::guarded(alive, m_root->client().getMfaStatus());
    } catch (const core::OwnerGone&) {
        throw;
    } catch (...) {
        // Shown as "Could not load MFA status." on its row.
    }
    publish();
}

void SetupChecklistController::publish() {
    const client::MobileSetup setup = m_root ? m_root->feed()->setup() : client::MobileSetup{};
    QList<ui::RowListModel::Row> rows;
    for (const ChecklistItem& item : buildChecklist(setup, m_mfa))
        rows.append({item.id, item.label, item.done, item.detail, item.shortcut});
    m_items.setRows(std::move(rows));
    emit readinessChanged();
}

bool SetupChecklistController::pagingReady() const {
    return m_root && m_root->feed()->setup().pagingReady;
}

QString SetupChecklistController::readiness() const {
    return readinessText(pagingReady(), m_root ? m_root->session()->userEmail() : QString());
}

bool SetupChecklistController::pushOpen() const {
    return !m_root || !m_root->feed()->setup().pushDeviceRegistered;
}

bool SetupChecklistController::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

void SetupChecklistController::enablePush() {
    if (!m_root || readOnly())
        return;
    client::PagingPreferences preferences;
    preferences.criticalAlerts = true;
    preferences.repeatAlerts = false;
    preferences.quietHoursStart = QStringLiteral("22:00");
    preferences.quietHoursEnd = QStringLiteral("07:00");
    preferences.timezone = QStringLiteral("UTC");
    preferences.notificationPrivacy = m_root->paging()->notificationPrivacy();
    Work work = [root = m_root, preferences](ActionRun run) -> QCoro::Task<> {
        if (root)
            co_await run.guard(root->paging()->registerPushDevice(preferences));
    };
    m_runner.run(QStringLiteral("push"), std::move(work), QString(),
                 QStringLiteral("Push registration failed"));
}

void SetupChecklistController::openShortcut(const QString& itemId) {
    if (!m_root)
        return;
    core::NavigationModel* navigation = m_root->navigation();
    if (itemId == QLatin1String("oncall"))
        navigation->navigate(QString::fromLatin1(core::routes::OnCall));
    else if (itemId == QLatin1String("mfa"))
        navigation->navigate(QString::fromLatin1(core::routes::You),
                             QString::fromLatin1(core::routes::Passkeys));
    else if (itemId == QLatin1String("telemetry"))
        navigation->navigateObserveScreen(QString::fromLatin1(core::routes::Status));
}

void SetupChecklistController::refreshChecklist() {
    if (m_root)
        m_root->refresh()->refreshNow();
}

void SetupChecklistController::openSettings() {
    if (m_root)
        m_root->navigation()->navigate(QString::fromLatin1(core::routes::You),
                                       QString::fromLatin1(core::routes::Settings));
}

void SetupChecklistController::openNotificationSettings() {}

} // namespace tollvane::oncall
