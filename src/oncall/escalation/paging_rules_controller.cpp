/*
 * Backs the personal paging screen: the contact methods and notification rules of the paging
 * profile, plus the forms to add a method or a rule step. m_rules is the editable draft and
 * m_loadedRules is the service list it was taken from; dirty compares the two. Reloads go through
 * takeRules, so an unsaved draft is never overwritten. Network actions run through the
 * ActionRunner under string keys and apply their results only while their run is current. Loads
 * drop answers made stale by a newer load or a workspace change through m_sequence.
 */
#include "paging_rules_controller.h"

#include "escalation_rules.h"

#include <app_context.h>
#include <vesperline_on_call_client.h>

#include <QDateTime>

#include <optional>

namespace tollvane::oncall {

using core::ActionRun;
using Work = core::ActionRunner::Work;

PagingRulesController::PagingRulesController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_methodsModel({"methodId", "heading", "address"})
    , m_highModel({"ruleId", "when", "channel"})
    , m_lowModel({"ruleId", "when", "channel"}) {
    // Runner signals are relayed before the app-context check, so busy and message bindings work
    // even without a context.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &PagingRulesController::busyActionChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &PagingRulesController::messageChanged);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this,
            &PagingRulesController::messageChanged);
    // Without an app context nothing loads and loading stays true.
    if (!m_root)
        return;
    m_scope = m_root->session()->scope();
    connect(m_root->session(), &core::SessionState::selectedOrgChanged, this,
            &PagingRulesController::followWorkspace);
    connect(m_root->session(), &core::SessionState::signedInChanged, this,
            &PagingRulesController::followWorkspace);
    reload();
}

PagingRulesController::~PagingRulesController() {
    m_lifetime.end();
}

// ---------------------------------------------------------------- loading

void PagingRulesController::reload() {
    core::runDetached(load(false));
}

void PagingRulesController::refresh() {
    core::runDetached(load(true));
}

QCoro::Task<> PagingRulesController::load(bool pulled) {
    // Signed out, no request is made and loading stays as it was.
    if (!m_root || !m_root->session()->signedIn())
        co_return;
    const core::Alive alive = m_lifetime.alive();
    const quint64 sequence = ++m_sequence;
    if (pulled && !m_refreshing) {
        m_refreshing = true;
        emit refreshingChanged();
    }
    std::optional<client::PagingProfile> profile;
    QString error;
    try {
        profile = co_await core::guarded(alive, m_root->client().getPagingProfile());
    } catch (const core::OwnerGone&) {
        throw;
    } catch (...) {
        error = core::ActionRunner::messageOf(std::current_exception(),
                                              QStringLiteral("Could not load paging profile"));
    }
    // A stale load leaves the error and the lists to the newer load.
    if (sequence != m_sequence)
        co_return;
    // A successful load passes an empty error, clearing an earlier failure.
    setLoadError(error);
    if (profile) {
        // Methods are always replaced by the service's list. Rules go through takeRules so a draft
        // survives.
        m_methods = profile->contactMethods;
        publishMethods();
        takeRules(profile->notificationRules);
    }
    if (m_loading) {
        m_loading = false;
        emit loadingChanged();
    }
    if (m_refreshing) {
        m_refreshing = false;
        emit refreshingChanged();
    }
}

void PagingRulesController::takeRules(const QList<client::NotificationRule>& rules) {
    // With no unsaved edits, the answer becomes both the baseline and the shown rules.
    if (!dirty()) {
        m_loadedRules = rules;
        setRules(rules);
        setServiceChanged(false);
        return;
    }
    // Here m_rules already equals the answer, so only the baseline moves and the draft stops being
    // dirty.
    if (sameRules(rules, m_rules)) {
        // The service now holds exactly the draft.
        m_loadedRules = rules;
        setServiceChanged(false);
        emit draftStateChanged();
        return;
    }
    // A draft stays; it only learns whether the service moved on since it was taken.
    setServiceChanged(!sameRules(rules, m_loadedRules));
    m_pendingRules = rules;
}

void PagingRulesController::discardDraft() {
    // m_pendingRules is read only when serviceChanged is set, because otherwise it may hold an
    // older answer. Discarding then shows the newer service list rather than the old baseline.
    const QList<client::NotificationRule> latest = m_serviceChanged ? m_pendingRules : m_loadedRules;
    m_loadedRules = latest;
    setRules(latest);
    setServiceChanged(false);
    emit draftStateChanged();
}

void PagingRulesController::followWorkspace() {
    if (!m_root || m_scope == m_root->session()->scope())
        return;
    m_scope = m_root->session()->scope();
    // Nothing of the previous workspace stays; the draft ends.
    ++m_sequence;
    m_runner.resetScope();
    m_methods.clear();
    publishMethods();
    m_loadedRules.clear();
    setRules({});
    setServiceChanged(false);
    // The draft ends with an empty rules list and baseline, so dirty is false.
    emit draftStateChanged();
    setLoadError(QString());
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    if (m_root->session()->signedIn())
        reload();
}

void PagingRulesController::setLoadError(const QString& error) {
    if (error == m_loadError)
        return;
    m_loadError = error;
    emit loadErrorChanged();
}

bool PagingRulesController::dirty() const {
    // Any difference in order or in a compared field makes the draft dirty.
    return !sameRules(m_rules, m_loadedRules);
}

void PagingRulesController::setServiceChanged(bool changed) {
    if (changed == m_serviceChanged)
        return;
    m_serviceChanged = changed;
    emit draftStateChanged();
}

// setRules does not emit draftStateChanged; callers that change the draft emit it themselves.
void PagingRulesController::setRules(QList<client::NotificationRule> rules) {
    m_rules = std::move(rules);
    QList<ui::RowListModel::Row> high;
    QList<ui::RowListModel::Row> low;
    // Each rule goes to the high or low model by urgency, with anything other than "high" going to
    // low. m_rules keeps the full ordered list.
    for (const client::NotificationRule& rule : std::as_const(m_rules)) {
        ui::RowListModel::Row row{rule.id, ruleDelayText(rule.delayMinutes),
                                  ruleChannelText(rule.channelKind)};
        (rule.urgency == QLatin1String("high") ? high : low).append(row);
    }
    m_highModel.setRows(std::move(high));
    m_lowModel.setRows(std::move(low));
}

void PagingRulesController::publishMethods() {
    QList<ui::RowListModel::Row> rows;
    for (const client::ContactMethod& method : std::as_const(m_methods))
        rows.append({method.id, contactMethodTitle(method), method.address});
    m_methodsModel.setRows(std::move(rows));
}

// ---------------------------------------------------------------- forms

void PagingRulesController::setContactKind(const QString& kind) {
    // A kind without a placeholder is not in CONTACT_KINDS and is ignored.
    if (kind == m_kind || contactKindPlaceholder(kind).isEmpty())
        return;
    m_kind = kind;
    emit contactKindChanged();
}

// The chips are rebuilt on each read, marking the current kind as selected.
QVariantList PagingRulesController::contactKinds() const {
    QVariantList chips;
    for (const ContactKind& entry : CONTACT_KINDS)
        chips.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(entry.kind)},
                                 {QStringLiteral("label"), QString::fromUtf8(entry.label)},
                                 {QStringLiteral("selected"), m_kind == QLatin1String(entry.kind)}});
    return chips;
}

QString PagingRulesController::addressPlaceholder() const {
    return contactKindPlaceholder(m_kind);
}

void PagingRulesController::setAddress(const QString& value) {
    if (value == m_address)
        return;
    m_address = value;
    emit addressChanged();
}

void PagingRulesController::setLabel(const QString& value) {
    if (value == m_label)
        return;
    m_label = value;
    emit labelChanged();
}

void PagingRulesController::setStepUrgency(const QString& value) {
    // Only "high" and "low" are accepted.
    if (value == m_stepUrgency || (value != QLatin1String("high") && value != QLatin1String("low")))
        return;
    m_stepUrgency = value;
    emit stepChanged();
}

void PagingRulesController::setStepDelay(int value) {
    // Only values of DELAY_CHOICES are taken, so 3 minutes, for example, is ignored.
    if (value == m_stepDelay ||
        std::find(std::begin(DELAY_CHOICES), std::end(DELAY_CHOICES), value) == std::end(DELAY_CHOICES))
        return;
    m_stepDelay = value;
    emit stepChanged();
}

void PagingRulesController::setStepChannel(const QString& value) {
    if (value == m_stepChannel || contactKindPlaceholder(value).isEmpty())
        return;
    m_stepChannel = value;
    emit stepChanged();
}

QVariantList PagingRulesController::delayChips() const {
    QVariantList chips;
    // A chip's label is its minutes followed by "m", e.g. "5m".
    for (int minutes : DELAY_CHOICES)
        chips.append(QVariantMap{{QStringLiteral("minutes"), minutes},
                                 {QStringLiteral("label"), QStringLiteral("%1m").arg(minutes)},
                                 {QStringLiteral("selected"), minutes == m_stepDelay}});
    return chips;
}

QVariantList PagingRulesController::channelChips() const {
    QVariantList chips;
    for (const ContactKind& entry : CONTACT_KINDS)
        chips.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(entry.kind)},
                                 {QStringLiteral("label"), QString::fromUtf8(entry.label)},
                                 {QStringLiteral("selected"), m_stepChannel == QLatin1String(entry.kind)}});
    return chips;
}

QString PagingRulesController::message() const {
    // An error message takes precedence over a success message.
    return m_runner.errorMessage().isEmpty() ? m_runner.successMessage() : m_runner.errorMessage();
}

QString PagingRulesController::messageTone() const {
    if (!m_runner.errorMessage().isEmpty())
        return QStringLiteral("danger");
    return m_runner.successMessage().isEmpty() ? QString() : QStringLiteral("success");
}

// ---------------------------------------------------------------- actions

void PagingRulesController::addContactMethod() {
    // A blank address starts nothing. The request is copied now, so edits to the form during the
    // call do not change it.
    if (!m_root || m_address.trimmed().isEmpty())
        return;
    client::ContactMethodRequest request;
    request.kind = m_kind;
    request.address = m_address.trimmed();
    request.label = m_label.trimmed();
    // The lambda keeps its own QPointer to the app context and returns at once if the context is
    // gone.
    Work work = [this, root = m_root, request](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        const client::ContactMethod added = co_await run.guard(root->client().addContactMethod(request));
        // A run that is no longer current drops its result, leaving the methods and the form as
        // they are.
        if (!run.current())
            co_return;
        m_methods.append(added);
        publishMethods();
        setAddress(QString());
        setLabel(QString());
        m_runner.showSuccess(run, contactMethodAddedMessage(request.kind));
    };
    // No fixed success text is passed; the kind-specific text is shown from inside the work.
    m_runner.run(QStringLiteral("add-cm"), std::move(work), QString(),
                 QStringLiteral("Could not add contact method."));
}

void PagingRulesController::removeContactMethod(const QString& methodId) {
    if (!m_root || methodId.isEmpty())
        return;
    Work work = [this, root = m_root, methodId](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        // The method leaves the local list only after the service confirms the delete.
        co_await run.guard(root->client().deleteContactMethod(methodId));
        if (!run.current())
            co_return;
        m_methods.removeIf(
            [&methodId](const client::ContactMethod& method) { return method.id == methodId; });
        publishMethods();
    };
    // The key includes the method's id, so deleting different methods uses different keys.
    m_runner.run(QStringLiteral("del-cm-") + methodId, std::move(work), QString(),
                 QStringLiteral("Could not delete contact method."));
}

void PagingRulesController::addStep() {
    // m_clock, when set, replaces the wall clock as the source of the id stamp.
    qint64 stamp = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
    const auto taken = [this](qint64 ms) {
        const QString id = QStringLiteral("local-%1").arg(ms);
        return std::any_of(m_rules.cbegin(), m_rules.cend(),
                           [&id](const client::NotificationRule& rule) { return rule.id == id; });
    };
    // The stamp is raised until its id is unused: with "local-1000" already in the draft, a stamp
    // of 1000 becomes 1001.
    while (taken(stamp))
        ++stamp;
    QList<client::NotificationRule> next = m_rules;
    next.append(newNotificationRule(m_stepUrgency, m_stepDelay, m_stepChannel, stamp));
    // The new step is sorted into place, so it may not end up last.
    setRules(orderNotificationRules(std::move(next)));
    emit draftStateChanged();
}

void PagingRulesController::removeStep(const QString& ruleId) {
    QList<client::NotificationRule> next = m_rules;
    // An unknown id changes nothing and emits nothing.
    if (next.removeIf([&ruleId](const client::NotificationRule& rule) { return rule.id == ruleId; }) == 0)
        return;
    setRules(std::move(next));
    emit draftStateChanged();
}

void PagingRulesController::saveRules() {
    if (!m_root)
        return;
    // The draft is snapshotted when Save is pressed. The answer then replaces both baseline and
    // draft, so steps changed while the save ran give way to it.
    const QList<client::NotificationRule> rules = m_rules;
    Work work = [this, root = m_root, rules](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        const QList<client::NotificationRule> saved =
            co_await run.guard(root->client().saveNotificationRules(rules));
        if (!run.current())
            co_return;
        // The save ends the draft: the service's answer is the list now.
        m_loadedRules = saved;
        setRules(saved);
        setServiceChanged(false);
        emit draftStateChanged();
    };
    // Unlike adding a method, this action passes a fixed success text.
    m_runner.run(QStringLiteral("save-rules"), std::move(work),
                 QStringLiteral("Personal paging notification rules saved."),
                 QStringLiteral("Could not save notification rules."));
}

} // namespace tollvane::oncall
