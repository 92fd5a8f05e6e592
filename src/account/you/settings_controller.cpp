/*
 * Backs the settings screen. It mirrors the context's session, paging and gate state into row
 * models and properties, and keeps a draft of this device's push preferences. Its server actions
 * run through one ActionRunner. Signals from SessionState, PagingState and ViewGates reach
 * followWorkspaces, followDevices, followRole, resetForScope and updateBiometricRows, which
 * rebuild rows and emit only what changed. Field setters pass through setFields(), which edits the
 * draft and compares old and new fields to emit one signal per changed field. The device list and
 * each save feed the draft as well. Navigation goes through the context's navigator under the You
 * route.
 */
#include "settings_controller.h"

#include <app_context.h>
#include <navigation_routes.h>

namespace tollvane::account::you {

namespace routes = core::routes;

namespace {

// Packs a confirmation into the {title, message, confirmLabel, destructive} map that the prompts
// return.
QVariantMap promptMap(const Confirmation& confirmation) {
    return QVariantMap{{QStringLiteral("title"), confirmation.title},
                       {QStringLiteral("message"), confirmation.message},
                       {QStringLiteral("confirmLabel"), confirmation.confirmLabel},
                       {QStringLiteral("destructive"), confirmation.destructive}};
}

// The runner's busy keys, so busyAction names the running action, e.g. "save" or "test".
const char SAVE_KEY[] = "save";
const char REGISTER_KEY[] = "register";
const char TEST_KEY[] = "test";
const char SIGN_OUT_KEY[] = "signOut";
const char PRIVACY_KEY[] = "privacy";
const char BIOMETRIC_KEY[] = "biometric";

} // namespace

core::DesktopPreferences* SettingsController::desktop() const {
    // Without a context there is no desktop preferences object, and callers receive null.
    return m_root ? m_root->desktop() : nullptr;
}

SettingsController::SettingsController(QObject* parent)
    : SettingsController(core::AppContext::instance(), parent) {}

SettingsController::SettingsController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_workspaces({"itemId", "slug", "name", "subtitle", "selected"})
    , m_devices({"itemId", "title", "subtitle"})
    , m_helpLinks({"itemId", "title", "subtitle"}) {
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &SettingsController::busyActionChanged);
    // The result properties read both the runner's error and its success message, so either signal
    // means the result may have changed.
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this, &SettingsController::resultChanged);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this, &SettingsController::resultChanged);

    // The help and legal rows are fixed; they are built once here and never rebuilt.
    QList<ui::RowListModel::Row> links;
    for (const HelpLink& link : helpAndLegalLinks())
        links.append(ui::RowListModel::Row{link.id, link.label, link.subtitle});
    m_helpLinks.setRows(links);

    // Without a context nothing is followed; the calls below still fill the empty rows and the
    // default flags.
    if (root) {
        core::SessionState* session = root->session();
        connect(session, &core::SessionState::membershipsChanged, this,
                &SettingsController::followWorkspaces);
        connect(session, &core::SessionState::selectedOrgChanged, this,
                &SettingsController::followWorkspaces);
        // selectedOrgChanged reaches two slots: followWorkspaces moves the selected mark, and
        // resetForScope drops the draft and results of the old workspace. Qt calls them in the
        // order they were connected.
        connect(session, &core::SessionState::selectedOrgChanged, this, &SettingsController::resetForScope);
        connect(session, &core::SessionState::signedInChanged, this, &SettingsController::resetForScope);
        connect(session, &core::SessionState::userEmailChanged, this,
                &SettingsController::workspaceFooterChanged);
        connect(session, &core::SessionState::userRoleChanged, this, &SettingsController::followRole);
        connect(root->paging(), &core::PagingState::devicesChanged, this, &SettingsController::followDevices);
        connect(root->paging(), &core::PagingState::notificationPrivacyChanged, this,
                &SettingsController::notificationPrivacyChanged);
        connect(root->gates(), &core::ViewGates::viewChanged, this, &SettingsController::updateBiometricRows);
    }
    // Cached so that followRole emits only when the value actually flips.
    m_readOnly = readOnly();
    followWorkspaces();
    followDevices();
    updateBiometricRows();
}

SettingsController::~SettingsController() {
    // Ended before the members are destroyed, so action coroutines that watch this lifetime stop
    // instead of touching the controller.
    m_lifetime.end();
}

// ---------------------------------------------------------------- state from the context

QString SettingsController::workspaceFooter() const {
    // With no context the footer is built from an empty email.
    return workspaceSectionFooter(m_root ? m_root->session()->userEmail() : QString());
}

bool SettingsController::readOnly() const {
    // Having no context counts as read-only, so every write action below refuses.
    return !m_root || m_root->session()->readOnly();
}

void SettingsController::followRole() {
    if (const bool value = readOnly(); value != m_readOnly) {
        m_readOnly = value;
        emit readOnlyChanged();
    }
    // A role change also rebuilds the workspace rows, whose subtitles come from
    // membershipSubtitle.
    followWorkspaces();
}

void SettingsController::followWorkspaces() {
    QList<ui::RowListModel::Row> rows;
    if (m_root) {
        // The selected mark compares each membership's id with the selected org id; if none
        // matches, no row is marked.
        const QString selected = m_root->session()->selectedOrgId();
        for (const auto& membership : m_root->session()->memberships())
            rows.append(ui::RowListModel::Row{membership.id, membership.slug, membership.name,
                                              membershipSubtitle(membership), membership.id == selected});
    }
    m_workspaces.setRows(rows);
}

void SettingsController::followDevices() {
    const QList<client::PagingDevice> devices =
        m_root ? m_root->paging()->devices() : QList<client::PagingDevice>();
    QList<ui::RowListModel::Row> rows;
    for (const auto& device : devices)
        rows.append(ui::RowListModel::Row{device.id, deviceTitle(device), deviceSubtitle(device)});
    m_devices.setRows(rows);
    // Read after setRows, because the title counts the model's rows: 3 devices give "Devices (3)".
    if (const QString title = devicesTitle(); title != m_devicesTitle) {
        m_devicesTitle = title;
        emit devicesTitleChanged();
    }

    // Both the fields and the notice are snapshotted before deviceListArrived(), which may change
    // either, so that only real changes emit.
    const PreferenceFields before = m_draft.fields();
    const bool noticeBefore = m_draft.serviceChanged();
    m_draft.deviceListArrived(preferenceSourceOf(devices));
    emitFieldChanges(before);
    if (m_draft.serviceChanged() != noticeBefore)
        emit serviceChangedChanged();
}

// Another workspace or account: a fresh draft, no message, no answer of an earlier action.
void SettingsController::resetForScope() {
    // The runner forgets the results of the old scope before the draft is replaced.
    m_runner.resetScope();
    const PreferenceFields before = m_draft.fields();
    const bool noticeBefore = m_draft.serviceChanged();
    m_draft = PreferenceDraft();
    emitFieldChanges(before);
    // The draft was replaced, so the notice signal fires whenever the old draft had its notice up.
    if (noticeBefore)
        emit serviceChangedChanged();
    // Feeds the current device list into the new draft and refreshes the rows and the title.
    followDevices();
}

void SettingsController::updateBiometricRows() {
    const core::BiometricCapabilities capabilities =
        m_root ? m_root->gates()->biometricCapabilities() : core::BiometricCapabilities{};
    BiometricRows rows = biometricRows(capabilities, biometricEnabled());
    // An unchanged result emits nothing, so a view change that leaves the rows as they were is
    // silent.
    if (rows == m_biometric)
        return;
    m_biometric = std::move(rows);
    emit biometricRowsChanged();
}

bool SettingsController::biometricEnabled() const {
    return m_root && m_root->gates()->biometricEnabled();
}

bool SettingsController::notificationPrivacy() const {
    return m_root && m_root->paging()->notificationPrivacy();
}

QString SettingsController::devicesTitle() const {
    return QStringLiteral("Devices (%1)").arg(m_devices.count());
}

QString SettingsController::resultMessage() const {
    // The error wins over the success message; resultSuccess is true only with a success message
    // and no error.
    return m_runner.errorMessage().isEmpty() ? m_runner.successMessage() : m_runner.errorMessage();
}

bool SettingsController::resultSuccess() const {
    return m_runner.errorMessage().isEmpty() && !m_runner.successMessage().isEmpty();
}

QString SettingsController::resultTitle() const {
    // No message means no title; otherwise the title follows the success or failure.
    return resultMessage().isEmpty() ? QString() : you::resultTitle(resultSuccess());
}

// ---------------------------------------------------------------- the draft

void SettingsController::emitFieldChanges(const PreferenceFields& before) {
    // One signal per field that differs, so QML rebinds only what moved.
    const PreferenceFields& now = m_draft.fields();
    if (now.criticalAlerts != before.criticalAlerts)
        emit criticalAlertsChanged();
    if (now.repeatAlerts != before.repeatAlerts)
        emit repeatAlertsChanged();
    if (now.quietStart != before.quietStart)
        emit quietStartChanged();
    if (now.quietEnd != before.quietEnd)
        emit quietEndChanged();
    if (now.timezone != before.timezone)
        emit timezoneChanged();
}

void SettingsController::setFields(const PreferenceFields& fields) {
    const PreferenceFields before = m_draft.fields();
    m_draft.edit(fields);
    emitFieldChanges(before);
}

void SettingsController::setCriticalAlerts(bool value) {
    // Each setter copies the whole field set, changes one value and passes it to the draft as a
    // single edit.
    PreferenceFields fields = m_draft.fields();
    fields.criticalAlerts = value;
    setFields(fields);
}

void SettingsController::setRepeatAlerts(bool value) {
    PreferenceFields fields = m_draft.fields();
    fields.repeatAlerts = value;
    setFields(fields);
}

void SettingsController::setQuietStart(const QString& value) {
    PreferenceFields fields = m_draft.fields();
    fields.quietStart = value;
    setFields(fields);
}

void SettingsController::setQuietEnd(const QString& value) {
    PreferenceFields fields = m_draft.fields();
    fields.quietEnd = value;
    setFields(fields);
}

void SettingsController::setTimezone(const QString& value) {
    PreferenceFields fields = m_draft.fields();
    fields.timezone = value;
    setFields(fields);
}

void SettingsController::takeServicePreferences() {
    // Without a notice from the service there is nothing to take, so nothing changes and nothing
    // emits.
    if (!m_draft.serviceChanged())
        return;
    const PreferenceFields before = m_draft.fields();
    // The draft's fields become the service's copy; per-field signals follow, then the notice
    // signal.
    m_draft.takeServiceCopy();
    emitFieldChanges(before);
    emit serviceChangedChanged();
}

// ---------------------------------------------------------------- actions

void SettingsController::selectWorkspace(const QString& orgId) {
    // The context owns the selection; the rows follow through selectedOrgChanged.
    if (m_root)
        m_root->setSelectedOrgId(orgId);
}

void SettingsController::save() {
    registerWith(QString::fromLatin1(SAVE_KEY));
}

void SettingsController::registerForPaging() {
    registerWith(QString::fromLatin1(REGISTER_KEY));
}

void SettingsController::registerWith(const QString& key) {
    // Shared by Save and Register, with different keys so busyAction tells the two buttons apart.
    // It refuses without a context or when read-only.
    if (!m_root || readOnly())
        return;
    QPointer<core::AppContext> root = m_root;
    // The preferences are fixed when the action starts, so edits made while the request runs are
    // not sent.
    const client::PagingPreferences preferences = preferencesToSave(m_draft.fields(), notificationPrivacy());
    core::ActionRunner::Work work = [this, root, preferences](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(root->paging()->registerPushDevice(preferences));
        // Only a run still current marks the draft saved, so a run from a reset scope leaves the
        // new draft alone.
        if (run.current()) {
            // The fields are what this client's record now holds; the device list decides again.
            m_draft.markSaved();
            followDevices();
        }
    };
    m_runner.run(key, std::move(work), QStringLiteral("Device push preferences saved."),
                 QStringLiteral("Could not save push settings."));
}

void SettingsController::sendTestPush() {
    if (!m_root || readOnly())
        return;
    QPointer<core::AppContext> root = m_root;
    core::ActionRunner::Work work = [this, root](core::ActionRun run) -> QCoro::Task<> {
        // The service's reply text becomes the success message, so no fixed success text is
        // passed.
        const QString text = co_await run.guard(root->paging()->sendTestPush());
        m_runner.showSuccess(run, text);
    };
    m_runner.run(QString::fromLatin1(TEST_KEY), std::move(work), QString(),
                 QStringLiteral("Could not send test push."));
}

QVariantMap SettingsController::revokeDevicePrompt(const QString& deviceId) const {
    // Read-only users and unknown devices get an empty map and therefore no prompt.
    if (!m_root || readOnly())
        return {};
    for (const auto& device : m_root->paging()->devices()) {
        if (device.id == deviceId)
            return promptMap(revokeDeviceConfirmation(device));
    }
    return {};
}

void SettingsController::revokeDevice(const QString& deviceId) {
    // The id must be a row of the current device model; otherwise the call does nothing.
    if (!m_root || readOnly() || m_devices.indexOfKey(deviceId) < 0)
        return;
    QPointer<core::AppContext> root = m_root;
    // Captures only the context and the id, so the work never touches the controller.
    core::ActionRunner::Work work = [root, deviceId](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(root->paging()->unregisterDevice(deviceId));
    };
    m_runner.run(QStringLiteral("revoke:") + deviceId, std::move(work),
                 QStringLiteral("Device removed from paging."), QStringLiteral("Could not remove device."));
}

QVariantMap SettingsController::signOutPrompt() const {
    return promptMap(signOutConfirmation());
}

void SettingsController::signOut() {
    if (!m_root)
        return;
    QPointer<core::AppContext> root = m_root;
    // The context signs out to its end even when this screen goes away meanwhile.
    core::ActionRunner::Work work = [root](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(root->signOut());
    };
    // No texts: neither success nor failure puts a message on this screen.
    m_runner.run(QString::fromLatin1(SIGN_OUT_KEY), std::move(work));
}

void SettingsController::setNotificationPrivacy(bool enabled) {
    if (!m_root)
        return;
    QPointer<core::AppContext> root = m_root;
    // Unlike the paging writes, this is not refused when read-only; only a missing context stops
    // it.
    core::ActionRunner::Work work = [root, enabled](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(root->paging()->applyNotificationPrivacy(enabled));
    };
    m_runner.run(QString::fromLatin1(PRIVACY_KEY), std::move(work));
}

void SettingsController::setBiometricEnabled(bool enabled) {
    // Acts only while the lock switch row is offered.
    if (!m_root || !m_biometric.lockSwitch)
        return;
    QPointer<core::AppContext> root = m_root;
    // Read before the run, so the success message names the lock as it was labelled when the
    // change began.
    const QString label = m_root->gates()->biometricLabel();
    core::ActionRunner::Work work = [this, root, enabled, label](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(root->changeBiometricEnabled(enabled));
        m_runner.showSuccess(
            run, label + (enabled ? QStringLiteral(" lock enabled.") : QStringLiteral(" lock disabled.")));
        // The rows are rebuilt after the change, because biometricRows depends on whether the lock
        // is enabled.
        updateBiometricRows();
    };
    m_runner.run(QString::fromLatin1(BIOMETRIC_KEY), std::move(work), QString(),
                 QStringLiteral("Could not update biometric lock."));
}

void SettingsController::lockNow() {
    // Locks only while the Lock now row is offered.
    if (m_root && m_biometric.lockNow)
        m_root->gates()->setAppLocked(true);
}

// ---------------------------------------------------------------- navigation

bool SettingsController::navigateYou(const char* route, const QVariantMap& params) {
    // False without a context; otherwise the navigator's answer.
    return m_root && m_root->navigation()->navigate(QString::fromLatin1(routes::You),
                                                    QString::fromLatin1(route), params);
}

bool SettingsController::openPortfolio() {
    return navigateYou(routes::Portfolio);
}

bool SettingsController::openSessions() {
    return navigateYou(routes::Sessions);
}

bool SettingsController::openAccountData() {
    return navigateYou(routes::Console,
                       {{QStringLiteral("title"), QString::fromLatin1(ACCOUNT_DATA_CONSOLE_TITLE)},
                        {QStringLiteral("path"), QString::fromLatin1(ACCOUNT_DATA_CONSOLE_PATH)},
                        {QStringLiteral("backLabel"), QStringLiteral("Settings")}});
}

bool SettingsController::openHelpLink(const QString& linkId) {
    // An unknown link id returns false; linkTarget turns the link's URL and label into the route
    // and parameters to open.
    for (const HelpLink& link : helpAndLegalLinks()) {
        if (link.id != linkId)
            continue;
        const RouteTarget target = linkTarget(link.url, link.label);
        return m_root &&
               m_root->navigation()->navigate(QString::fromLatin1(routes::You), target.route, target.params);
    }
    return false;
}

} // namespace tollvane::account::you
