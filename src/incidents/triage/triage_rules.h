#pragma once

// The AI triage rules: quick prompts, the texts around an incident, what approving a recommended
// action does, the one-line summary of a queued action and the incident picker's rows.

#include <ai_action_summary.h>
#include <incident_records.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace tollvane::incidents::triage {

inline constexpr char ACK_AND_PAGE[] = "ack-and-page";
inline constexpr char APPROVAL_NOTE[] = "Approved via AI SRE Assistant";
inline constexpr char OPERATOR_ONLY[] =
    "This command requires operator execution - copy the command below to run it safely.";
inline constexpr char ANALYSIS_FAILED[] = "Could not run AI analysis.";
inline constexpr char APPROVE_FAILED[] = "Action failed.";
inline constexpr char DECISION_FAILED[] = "Could not update approval.";
inline constexpr char APPROVED_NOTE[] = "Action approved and queued.";
inline constexpr char REJECTED_NOTE[] = "Action rejected.";
inline constexpr int PICKER_LIMIT = 12;
inline constexpr int APPROVAL_QUEUE_LIMIT = 5;

const QStringList& quickPrompts();

// "Read-only · {service} ({environment}). Nothing runs without your approval."
QString assistContextLine(const client::IncidentSummary& incident);
// "Tap a quick prompt or ask a custom question … for {service}."
QString assistReadyText(const client::IncidentSummary& incident);
QString confidenceText(const QString& confidence);
// Each item as "· {item}", one a line.
QString bulletLines(const QStringList& items);

enum class Approval {
    Refused,      // a read-only role: nothing happens
    OperatorOnly, // every action but ack-and-page: the operator copies and runs it
    AckAndPage,   // acknowledge the incident the answer is about, then refresh
};
Approval approvalOf(const QString& actionId, bool readOnly);

// The queued action's summary is shared with the Observe overview's panel.
using core::formatMobileAiActionSummary;

struct PickerRow {
    QString key;
    QString title;
    QString subtitle; // "{SEVERITY} · {service} · {status}"
};
QList<PickerRow> pickerRows(const QList<client::IncidentSummary>& incidents);

} // namespace tollvane::incidents::triage
