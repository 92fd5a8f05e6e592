#pragma once

#include <incident_records.h>
#include <observability_records.h>

#include <QList>
#include <QString>
#include <QStringList>

// Rules of the Observe overview: the feature icons, the scope line of the request snapshot and the
// operations panel (AI actions awaiting approval, emergency wake of sleeping workloads).
namespace tollvane::observe::overview {

// The bundled icon that stands for a feature key; empty for an unknown key.
QString obsFeatureIconSource(const QString& key);
// Every key of the feature icon set.
const QStringList& featureIconKeys();

// The snapshot's scope: "Workspace · all services", or "Incident · {service} · {env}" (parts that
// are empty are left out).
QString snapshotScopeLine(bool incidentScoped, const QString& service, const QString& env);

inline constexpr int OPS_PANEL_LIMIT = 5;
inline constexpr char OPS_APPROVED_NOTE[] = "Action approved and queued.";
inline constexpr char OPS_REJECTED_NOTE[] = "Action rejected.";
inline constexpr char OPS_DECISION_FAILED[] = "Could not update approval.";
inline constexpr char OPS_WAKE_FAILED[] = "Could not trigger emergency wake.";

// The panel's queue: the first five actions of the answer.
QList<client::AiApprovalAction> panelActions(const QList<client::AiApprovalAction>& answer);
// The panel's wake rows: the first five schedules of the answer that are enabled.
QList<client::SleepSchedule> wakeSchedules(const QList<client::SleepSchedule>& answer);
// "{cluster}/{namespace}", followed by " · dry-run" for a dry run.
QString wakeScheduleLine(const client::SleepSchedule& schedule);
// "Emergency wake queued for {cluster}/{namespace}."
QString wakeQueuedNote(const client::SleepSchedule& schedule);
// The panel shows nothing at all without an action, a schedule or a note.
bool opsPanelShown(qsizetype actions, qsizetype schedules, const QString& note);

} // namespace tollvane::observe::overview
