/*
 * Pure text and rule helpers for AI triage: the fixed quick prompts, the context and readiness
 * lines for an incident, confidence and bullet formatting, the approval outcome of a recommended
 * action, and the incident picker's rows.
 */
#include "triage_rules.h"

namespace tollvane::incidents::triage {

const QStringList& quickPrompts() {
    // Built once on first call; the returned reference stays valid for the rest of the program.
    static const QStringList prompts{
        QStringLiteral("Did a recent rollout or config change trigger this?"),
        QStringLiteral("Are downstream database spans showing elevated latency?"),
        QStringLiteral("Check L7 errors, DNS NXDOMAIN, weak TLS, and denied NetworkPolicy flows."),
        QStringLiteral("Summarize the blast radius and affected endpoints."),
    };
    return prompts;
}

QString assistContextLine(const client::IncidentSummary& incident) {
    return QStringLiteral("Read-only · %1 (%2). Nothing runs without your approval.")
        .arg(incident.service, incident.environment);
}

QString assistReadyText(const client::IncidentSummary& incident) {
    return QStringLiteral(
               "Tap a quick prompt or ask a custom question to correlate logs, traces, and deployment "
               "changes for %1.")
        .arg(incident.service);
}

QString confidenceText(const QString& confidence) {
    // Example: "high" gives "Confidence: HIGH".
    return QStringLiteral("Confidence: ") + confidence.toUpper();
}

QString bulletLines(const QStringList& items) {
    QStringList lines;
    for (const auto& item : items)
        lines.append(QStringLiteral("· ") + item);
    // Example: {"a", "b"} gives "· a\n· b"; an empty list gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

Approval approvalOf(const QString& actionId, bool readOnly) {
    // The role is checked before the action id, so even ack-and-page is refused for a read-only
    // role.
    if (readOnly)
        return Approval::Refused;
    return actionId == QLatin1String(ACK_AND_PAGE) ? Approval::AckAndPage : Approval::OperatorOnly;
}

QList<PickerRow> pickerRows(const QList<client::IncidentSummary>& incidents) {
    QList<PickerRow> rows;
    for (const auto& incident : incidents) {
        // Checked before appending, so at most PICKER_LIMIT (12) rows are returned, in the
        // incidents' order.
        if (rows.size() >= PICKER_LIMIT)
            break;
        rows.append({incident.key(), incident.title,
                     QStringList{incident.severity.toUpper(), incident.service, incident.status}.join(
                         QStringLiteral(" · "))});
    }
    return rows;
}

} // namespace tollvane::incidents::triage
