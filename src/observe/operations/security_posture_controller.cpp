/*
 * Computes this desktop's security posture from local settings and lists the workspace's security
 * findings. The posture is evaluated in the constructor and again whenever the paging state's
 * notification privacy changes; findings arrive through fetch() and are turned into rows by
 * publish(), which also runs on a filter change and on clear().
 */
#include "security_posture_controller.h"

#include <api_config.h>
#include <app_context.h>
#include <paging_state.h>
#include <vesperline_on_call_client.h>

#include <tollvane/build_settings.h>

namespace tollvane::operations {

SecurityPostureController::SecurityPostureController(QObject* parent)
    : OperationsScreen(parent)
    , m_rows({"key", "title", "severity", "tone", "line"}) {
    if (root())
        connect(root()->paging(), &core::PagingState::notificationPrivacyChanged, this,
                &SecurityPostureController::updatePosture);
    m_posture = evaluateDeviceSecurityPosture(postureInput());
}

PostureInput SecurityPostureController::postureInput() const {
    PostureInput input;
    // This desktop has no biometric facility: the lock can never be on.
    input.biometricEnabled = false;
    input.notificationPrivacy = root() && root()->paging()->notificationPrivacy();
    input.apiBaseUrl = root() ? root()->client().baseUrl() : QString();
    input.hostPinned = client::isApiHostLockEnabled();
    input.isDev = build::development;
    return input;
}

void SecurityPostureController::updatePosture() {
    m_posture = evaluateDeviceSecurityPosture(postureInput());
    emit postureChanged();
}

QVariantList SecurityPostureController::checks() const {
    QVariantList out;
    for (const auto& check : m_posture.checks)
        out.append(QVariantMap{{QStringLiteral("id"), check.id},
                               {QStringLiteral("label"), check.label},
                               {QStringLiteral("passed"), check.passed},
                               {QStringLiteral("detail"), check.detail},
                               {QStringLiteral("standard"), check.standard}});
    return out;
}

int SecurityPostureController::criticalCount() const {
    // Counts every loaded finding, ignoring both the severity filter and the 30-row cap of the
    // list.
    return static_cast<int>(std::count_if(m_findings.cbegin(), m_findings.cend(), [](const auto& finding) {
        return findingSeverity(finding) == QLatin1String("critical");
    }));
}

void SecurityPostureController::setSeverityFilter(const QString& value) {
    if (m_filter == value)
        return;
    m_filter = value;
    emit severityFilterChanged();
    publish();
}

QCoro::Task<OperationsScreen::Apply> SecurityPostureController::fetch() {
    const auto findings = co_await service().listSecurityFindings();
    // The lambda captures this; runLoad() calls it only after checking that the screen is alive
    // and the load is still current.
    Apply apply = [this, findings] {
        m_findings = findings;
        publish();
    };
    co_return apply;
}

void SecurityPostureController::publish() {
    QList<ui::RowListModel::Row> rows;
    for (const auto& finding : m_findings) {
        if (!findingPasses(finding, m_filter))
            continue;
        // The cap counts only findings that pass the filter, so at most 30 rows are shown while
        // findingCount reports all of them.
        if (rows.size() == 30)
            break;
        const QString severity = findingSeverity(finding);
        QString title = finding.title.value_or(QString());
        // The title falls back to the rule, then to the id: a finding with an empty title and an
        // empty rule shows its id.
        if (title.isEmpty())
            title = finding.rule.isEmpty() ? finding.id : finding.rule;
        rows.append({finding.id, title, severity.toUpper(), findingTone(severity),
                     (finding.service.isEmpty() ? QStringLiteral("workspace") : finding.service) +
                         QStringLiteral(" · ") +
                         (finding.status.isEmpty() ? QStringLiteral("open") : finding.status)});
    }
    m_rows.setRows(rows);
    // Emitted on every publish, including a filter change where neither count moves.
    emit countsChanged();
}

void SecurityPostureController::clear() {
    m_findings.clear();
    publish();
}

} // namespace tollvane::operations
