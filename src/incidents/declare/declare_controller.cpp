/*
 * Backs the declare form for QML. Each setter stores one field of a DeclareForm and emits that
 * field's own signal. canSubmit is worked out again whenever the title, the session role or the
 * ActionRunner's busy state changes. submit() builds the request and hands a coroutine to the
 * runner; the coroutine sends it, refreshes the workspace, emits declared, leaves the form and
 * selects the new incident. The root context is a QPointer taken from AppContext::instance() at
 * construction.
 */
#include "declare_controller.h"

#include <app_context.h>
#include <navigation_routes.h>
#include <vesperline_on_call_client.h>

namespace tollvane::incidents::declare {

namespace {

// Flattens the choices, in list order, into maps with value, label and tone keys for the chip
// lists QML reads.
QVariantList choiceList(const QList<Choice>& choices) {
    QVariantList out;
    for (const auto& choice : choices)
        out.append(QVariantMap{{QStringLiteral("value"), choice.value},
                               {QStringLiteral("label"), choice.label},
                               {QStringLiteral("tone"), choice.tone}});
    return out;
}

} // namespace

DeclareController::DeclareController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance()) {
    // A change in the runner's busy state feeds both busy and canSubmit, because a running
    // submission blocks another one.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, [this] {
        emit busyChanged();
        updateCanSubmit();
    });
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &DeclareController::errorMessageChanged);
    if (m_root) {
        // This connection is made only when there is a root. readOnly() is cached in m_readOnly,
        // so readOnlyChanged fires only on a real change.
        connect(m_root->session(), &core::SessionState::userRoleChanged, this, [this] {
            if (const bool value = readOnly(); value != m_readOnly) {
                m_readOnly = value;
                emit readOnlyChanged();
            }
            updateCanSubmit();
        });
    }
    // The cached flags are set directly here, without emitting their signals.
    m_readOnly = readOnly();
    m_canSubmit = canSubmitDeclare(m_form, m_readOnly, busy());
}

DeclareController::~DeclareController() {
    m_lifetime.end();
}

bool DeclareController::readOnly() const {
    // Without a signed-in root nothing may be declared.
    return !m_root || m_root->session()->readOnly();
}

// Shared by the text setters: it stores the value and emits the given member signal only when the
// value differs, so an equal write from QML causes no notification.
void DeclareController::setText(QString& member, const QString& value, void (DeclareController::*changed)()) {
    if (member == value)
        return;
    member = value;
    emit(this->*changed)();
}

void DeclareController::setTitle(const QString& value) {
    // The title is the only field that affects canSubmit, so it is the only setter that checks it
    // again.
    setText(m_form.title, value, &DeclareController::titleChanged);
    updateCanSubmit();
}

void DeclareController::setSeverity(const QString& value) {
    // Values outside the fixed choice list are ignored. Since the form's defaults are in the
    // lists, severity, incident type and mode always hold a listed value.
    if (isChoice(severityChoices(), value))
        setText(m_form.severity, value, &DeclareController::severityChanged);
}

void DeclareController::setIncidentType(const QString& value) {
    if (isChoice(incidentTypeChoices(), value))
        setText(m_form.incidentType, value, &DeclareController::incidentTypeChanged);
}

void DeclareController::setMode(const QString& value) {
    if (isChoice(modeChoices(), value))
        setText(m_form.mode, value, &DeclareController::modeChanged);
}

void DeclareController::setAutoBridge(bool value) {
    if (m_form.autoBridge == value)
        return;
    m_form.autoBridge = value;
    emit autoBridgeChanged();
}

void DeclareController::setSummary(const QString& value) {
    setText(m_form.summary, value, &DeclareController::summaryChanged);
}

void DeclareController::setService(const QString& value) {
    setText(m_form.service, value, &DeclareController::serviceChanged);
}

void DeclareController::setEnvironment(const QString& value) {
    setText(m_form.environment, value, &DeclareController::environmentChanged);
}

void DeclareController::setCommander(const QString& value) {
    setText(m_form.commander, value, &DeclareController::commanderChanged);
}

void DeclareController::setConferenceUrl(const QString& value) {
    setText(m_form.conferenceUrl, value, &DeclareController::conferenceUrlChanged);
}

void DeclareController::setSplitPane(bool value) {
    if (m_splitPane == value)
        return;
    m_splitPane = value;
    emit splitPaneChanged();
}

void DeclareController::updateCanSubmit() {
    const bool value = canSubmitDeclare(m_form, readOnly(), busy());
    if (value == m_canSubmit)
        return;
    m_canSubmit = value;
    emit canSubmitChanged();
}

QVariantList DeclareController::severityChoiceList() const {
    return choiceList(severityChoices());
}

QVariantList DeclareController::incidentTypeChoiceList() const {
    return choiceList(incidentTypeChoices());
}

QVariantList DeclareController::modeChoiceList() const {
    return choiceList(modeChoices());
}

void DeclareController::submit() {
    // The guard checks canSubmitDeclare again instead of reading m_canSubmit. A call from the view
    // while read-only, busy or with a blank title therefore sends nothing.
    if (!m_root || !canSubmitDeclare(m_form, readOnly(), busy()))
        return;
    // The request is built before any await, so edits made to the form while it runs do not change
    // what is sent.
    const client::DeclareIncidentInput input = declareInputOf(m_form);
    core::ActionRunner::Work work = [this, rootOfForm = m_root,
                                     inputOfForm = input](core::ActionRun run) -> QCoro::Task<> {
        // The form may go while this runs (leaving it discards it): nothing of the lambda is read
        // after the first await.
        QPointer<core::AppContext> root = rootOfForm;
        const client::DeclareIncidentInput input = inputOfForm;
        // The scope is captured before the request so that a workspace switch during the request
        // or the refresh can be detected afterwards.
        const quint64 scope = root->session()->scope();
        auto request = root->client().declareIncident(input);
        const std::optional<client::IncidentSummary> created = co_await run.guard(std::move(request));
        QString key;
        // When the request fails, created is empty and key stays empty. The refresh still runs
        // with an empty id, and after navigation nothing is selected.
        if (created)
            key = created->key();
        auto refresh =
            root->refreshAfterAction(QStringLiteral("declared"), created ? created->id : QString());
        co_await run.guard(std::move(refresh));
        // The workspace changed meanwhile: its incident does not belong in this one.
        if (!root || root->session()->scope() != scope || !run.current())
            co_return;
        const bool split = m_splitPane;
        emit declared(key);
        // The form is discarded; `this` may go with it, so only what was read above is used.
        core::NavigationModel* navigation = root->navigation();
        // The form is popped only when the Incidents tab's current route is Declare, so a user who
        // has already moved elsewhere is not moved again.
        if (navigation->currentRoute(QString::fromLatin1(core::routes::Incidents)) ==
            QLatin1String(core::routes::Declare))
            navigation->pop();
        if (!created)
            co_return;
        core::IncidentSelection* selection = root->selection();
        // In split layout, the key is selected in place when the selection already knows it;
        // otherwise the summary is selected without waiting. Outside split layout, the Detail
        // route opens when the feed already holds the incident, and otherwise the summary is
        // selected.
        if (split) {
            if (!selection->selectKey(key))
                core::runDetached(selection->select(*created));
        } else if (root->feed()->findByKey(key)) {
            selection->openIncident(key, QString::fromLatin1(core::routes::Incidents),
                                    QString::fromLatin1(core::routes::Detail));
        } else {
            core::runDetached(selection->select(*created));
        }
    };
    // The work runs under the key "declare". Its busy state reaches busy and canSubmit through the
    // connection made in the constructor.
    m_runner.run(QStringLiteral("declare"), std::move(work), QString(), QString::fromUtf8(DECLARE_FAILED));
}

} // namespace tollvane::incidents::declare
