/*
 * Stateless helper functions that turn the service's records into the text, tones and numbers
 * shown by the operations screens. They are grouped by screen: security posture, alerts and SLOs,
 * incident analytics, maintenance windows, follow-ups, service catalog, change requests, services,
 * carbon and workflows. Each takes records or plain values and returns a new value without
 * touching shared state. Tones come from a small shared vocabulary: success, warning, danger,
 * muted and primary. roundHalfUp is the common rounding step behind scores, percentages, minutes
 * and carbon figures, and kDot joins the parts of every one-line summary.
 */
#include "operations_rules.h"

#include <formatters.h>

#include <QCollator>
#include <QJsonValue>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tollvane::operations {

namespace {

// The separator placed between the parts of each one-line summary built below.
const QString kDot = QStringLiteral(" · ");

// Falls back when the optional is empty or when it holds an empty string, so both cases read the
// same.
QString orText(const std::optional<QString>& value, const QString& fallback) {
    return value && !value->isEmpty() ? *value : fallback;
}

QString orText(const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
}

// A whole number as text ("3"), other numbers in their shortest decimal form ("99.9").
QString number(double value) {
    // With 'g' and precision 15, very small or very large values switch to exponent form; for
    // example, 0.00001 prints as "1e-05".
    return QString::number(value, 'g', 15);
}

} // namespace

// Scales, adds a half and floors, so 2.45 at one decimal gives floor(24.5 + 0.5) / 10 = 2.5.
// Negative halves move toward zero: -2.5 gives -2.
double roundHalfUp(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    // The small nudge keeps 2.45 (stored as 2.4499…) from rounding down.
    return std::floor(value * factor + 0.5 + 1e-9) / factor;
}

// --- Security posture ----------------------------------------------------------------------------

Posture evaluateDeviceSecurityPosture(const PostureInput& input) {
    Posture posture;
    const bool tls = input.apiBaseUrl.trimmed().toLower().startsWith(QLatin1String("https://"));
    // Five checks, each built from an id, a title, whether it passed, the message for that outcome
    // and a reference label.
    posture.checks = {
        {QStringLiteral("tls"), QStringLiteral("HTTPS / TLS transport"), tls,
         tls ? QStringLiteral("All API traffic uses TLS.")
             : QStringLiteral("Non-HTTPS endpoint detected (dev only)."),
         QStringLiteral("MASVS-NETWORK-1")},
        {QStringLiteral("biometric"), QStringLiteral("Biometric app lock"), input.biometricEnabled,
         input.biometricEnabled ? QStringLiteral("Face ID / Touch ID / Biometric gate active.")
                                : QStringLiteral("Enable biometric lock in Settings."),
         QStringLiteral("MASVS-AUTH-2")},
        {QStringLiteral("notification-privacy"), QStringLiteral("Lock-screen alert redaction"),
         input.notificationPrivacy,
         input.notificationPrivacy
             ? QStringLiteral("Sensitive incident payloads hidden on lock screen.")
             : QStringLiteral("Enable notification privacy to redact lock-screen previews."),
         QStringLiteral("MASVS-STORAGE-2")},
        {QStringLiteral("host-lock"), QStringLiteral("API host lock"), input.hostPinned,
         input.hostPinned ? QStringLiteral("API host pinned against redirect hijacking.")
                          : QStringLiteral("API host lock is off: build with TOLLVANE_API_HOST_LOCK=1."),
         QStringLiteral("MASVS-NETWORK-2")},
        {QStringLiteral("runtime"), QStringLiteral("Release runtime integrity"), !input.isDev,
         !input.isDev ? QStringLiteral("Running hardened release bundle.")
                      : QStringLiteral("Development build running: use a release build in production."),
         QStringLiteral("MASVS-RESILIENCE-1")},
    };
    const auto passed = std::count_if(posture.checks.cbegin(), posture.checks.cend(),
                                      [](const PostureCheck& check) { return check.passed; });
    // The score is the share passed out of a fixed five; for example, 3 passed gives 3 / 5 × 100 =
    // 60. Adding a check also means changing the divisor.
    posture.score = static_cast<int>(roundHalfUp(static_cast<double>(passed) / 5.0 * 100.0));
    return posture;
}

// With five checks the only possible scores are 0, 20, 40, 60, 80 and 100, so four passes give
// success, three give warning and fewer give danger.
QString postureScoreTone(int score) {
    if (score >= 80)
        return QStringLiteral("success");
    if (score >= 60)
        return QStringLiteral("warning");
    return QStringLiteral("danger");
}

// --- Alerts and SLOs -----------------------------------------------------------------------------

QString sloBurnState(const client::Slo& slo) {
    // A live firing state wins over the stored burn state, so firing "FAST" gives "fast" even when
    // burnState is "slow". Empty in both places gives "ok".
    const QString firing = slo.status ? slo.status->firing : QString();
    const QString state = !firing.isEmpty() ? firing : slo.burnState;
    return state.isEmpty() ? QStringLiteral("ok") : state.toLower();
}

bool sloBreaching(const client::Slo& slo) {
    const QString state = sloBurnState(slo);
    // Only fast and slow burns count as breaching; any other state, including an unrecognised one,
    // does not.
    return state == QLatin1String("fast") || state == QLatin1String("slow");
}

QString sloTone(const QString& burnState) {
    if (burnState == QLatin1String("fast"))
        return QStringLiteral("danger");
    if (burnState == QLatin1String("slow"))
        return QStringLiteral("warning");
    return QStringLiteral("success");
}

int sloBudgetPercent(const client::Slo& slo) {
    // A missing status, a missing value, NaN or infinity all report a full budget of 100.
    if (!slo.status || !slo.status->budgetRemainingPct || !std::isfinite(*slo.status->budgetRemainingPct))
        return 100;
    // Rounded first, then clamped, so 100.4 gives 100 and -3 gives 0.
    return std::clamp(static_cast<int>(roundHalfUp(*slo.status->budgetRemainingPct)), 0, 100);
}

QString sloLine(const client::Slo& slo) {
    // slo.targetPct is used only when the raw JSON holds a numeric targetPct; otherwise 99.9 is
    // shown.
    const double target = slo.raw.value(QLatin1String("targetPct")).isDouble() ? slo.targetPct : 99.9;
    const auto sli = slo.status ? slo.status->sliPct : std::nullopt;
    // Two decimals, so 99.456 shows "99.46%"; no status or no SLI shows "-".
    const QString sliText = sli ? QString::number(*sli, 'f', 2) + QLatin1Char('%') : QStringLiteral("-");
    return orText(slo.service, QStringLiteral("service")) + kDot + QStringLiteral("Target ") +
           number(target) + QLatin1Char('%') + kDot + QStringLiteral("SLI ") + sliText;
}

bool sloMatches(const client::Slo& slo, const QString& filter) {
    const QString needle = filter.trimmed().toLower();
    // The name (empty when absent) and the service are joined with a space before the substring
    // test, so a search term can span both.
    return needle.isEmpty() ||
           (slo.name.value_or(QString()) + QLatin1Char(' ') + slo.service).toLower().contains(needle);
}

QString alertRuleState(const client::AlertRule& rule) {
    // A disabled rule reads "paused" whatever state it reports.
    if (!rule.enabled)
        return QStringLiteral("paused");
    return rule.state.isEmpty() ? QStringLiteral("ok") : rule.state.toLower();
}

bool alertRuleFiring(const client::AlertRule& rule) {
    return alertRuleState(rule) == QLatin1String("firing");
}

QString alertRuleTone(const QString& state) {
    if (state == QLatin1String("firing"))
        return QStringLiteral("danger");
    if (state == QLatin1String("paused"))
        return QStringLiteral("muted");
    return QStringLiteral("success");
}

QString alertRuleLine(const client::AlertRule& rule) {
    // A missing severity shows "P2" and a missing service shows "workspace"; for example, "p1" and
    // "api" give "P1 · api".
    return orText(rule.severity, QStringLiteral("P2")).toUpper() + kDot +
           orText(rule.service, QStringLiteral("workspace"));
}

bool alertRuleMatches(const client::AlertRule& rule, const QString& filter) {
    const QString needle = filter.trimmed().toLower();
    return needle.isEmpty() || (rule.name.value_or(QString()) + QLatin1Char(' ') + rule.service +
                                QLatin1Char(' ') + rule.severity)
                                   .toLower()
                                   .contains(needle);
}

QString findingSeverity(const client::SecurityFinding& finding) {
    return finding.severity.isEmpty() ? QStringLiteral("info") : finding.severity.toLower();
}

QString findingTone(const QString& severity) {
    if (severity == QLatin1String("critical"))
        return QStringLiteral("danger");
    if (severity == QLatin1String("high"))
        return QStringLiteral("warning");
    return QStringLiteral("primary");
}

bool findingPasses(const client::SecurityFinding& finding, const QString& filter) {
    // Only "critical" and "high" filter anything; any other filter value, including empty, lets
    // every finding through.
    if (filter == QLatin1String("critical") || filter == QLatin1String("high"))
        return findingSeverity(finding) == filter;
    return true;
}

// --- Incident analytics --------------------------------------------------------------------------

QString formatMinutes(std::optional<double> minutes) {
    if (!minutes || !std::isfinite(*minutes))
        return QStringLiteral("-");
    // The value is rounded to whole minutes before it is split: 59.6 becomes 60 and shows "1h",
    // 59.4 shows "59m", and 125 shows "2h 5m".
    const auto m = static_cast<long long>(roundHalfUp(*minutes));
    if (m < 60)
        return QStringLiteral("%1m").arg(m);
    const long long h = m / 60;
    const long long r = m % 60;
    return r == 0 ? QStringLiteral("%1h").arg(h) : QStringLiteral("%1h %2m").arg(h).arg(r);
}

QString slaTone(double compliancePct) {
    // The threshold is strict, so exactly 90 counts as success.
    return compliancePct < 90 ? QStringLiteral("danger") : QStringLiteral("success");
}

QString analyticsErrorText(const QString& message) {
    // A message containing this route text, in any case, is replaced by a friendlier explanation;
    // all other messages pass through unchanged.
    if (message.contains(QLatin1String("Cannot GET /v1/analytics"), Qt::CaseInsensitive))
        return QStringLiteral(
            "Incident analytics requires the latest API release - check back shortly after your "
            "workspace updates.");
    return message;
}

Trend dailyTrend(const QList<client::DailyIncidentCount>& days) {
    Trend trend;
    // Keeps only the last 14 entries in their given order; a shorter list is kept whole.
    const auto last = days.mid(std::max<qsizetype>(0, days.size() - 14));
    // Starting the peak at 1 means an all-zero range scales against 1 and never divides by zero.
    double peak = 1;
    for (const auto& day : last)
        peak = std::max(peak, day.count);
    for (const auto& day : last) {
        TrendBar bar;
        bar.date = day.date;
        bar.count = day.count;
        // Heights scale to 56 against the peak with a floor of 4: with a peak of 10, a count of 5
        // gives 28 and a count of 0 gives 4. filled then tells empty days apart from low ones.
        bar.height = std::max(4, static_cast<int>(roundHalfUp(day.count / peak * 56)));
        bar.filled = day.count > 0;
        trend.bars.append(bar);
    }
    if (!last.isEmpty()) {
        // mid(5) drops the first five characters, which for a year-month-day date leaves the month
        // and day.
        trend.firstLabel = last.first().date.mid(5);
        trend.lastLabel = last.last().date.mid(5);
    }
    return trend;
}

QString incidentCountLabel(double count) {
    // Only exactly 1 is singular, so 0 and 1.5 both take "incidents".
    return number(count) + (count == 1 ? QStringLiteral(" incident") : QStringLiteral(" incidents"));
}

QString burnoutTone(const QString& risk) {
    // Matched without regard to case; anything other than high or elevated, including empty, is
    // success.
    const QString level = risk.toLower();
    if (level == QLatin1String("high"))
        return QStringLiteral("danger");
    if (level == QLatin1String("elevated"))
        return QStringLiteral("warning");
    return QStringLiteral("success");
}

QString responderLine(const client::ResponderLoad& responder) {
    // For example, 12 pages, 3 off-hours, 1 weekend and 95 minutes give "12 pages · 3 off-hours ·
    // 1 weekend · 1h 35m effort".
    return number(responder.totalPages) + QStringLiteral(" pages") + kDot + number(responder.offHoursPages) +
           QStringLiteral(" off-hours") + kDot + number(responder.weekendPages) + QStringLiteral(" weekend") +
           kDot + formatMinutes(responder.estimatedResponseMinutes) + QStringLiteral(" effort");
}

int burnoutBarPercent(double score) {
    // Non-finite scores, and scores that round below 4, give the minimum of 4; anything above 100
    // is capped at 100.
    if (!std::isfinite(score))
        return 4;
    return std::clamp(static_cast<int>(roundHalfUp(score)), 4, 100);
}

// --- Maintenance windows -------------------------------------------------------------------------

QString maintenanceUntilLabel(const QString& endsAt) {
    const QString text = endsAt.trimmed();
    // Tries ISO with milliseconds first, then falls back to plain ISO.
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    // A time without a zone is taken as UTC, as the service writes it.
    if (at.isValid() && at.timeSpec() == Qt::LocalTime)
        at.setTimeSpec(Qt::UTC);
    // Text that cannot be parsed is shown trimmed as it came, without the UTC suffix.
    if (!at.isValid())
        return QStringLiteral("Suppresses alerts until ") + text;
    return QStringLiteral("Suppresses alerts until ") +
           at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC");
}

QDateTime maintenanceEndsAt(const QDateTime& nowUtc, int durationMinutes) {
    // Minutes are widened to 64 bits before being turned into seconds, and the result is in UTC
    // whatever zone the input carries.
    return nowUtc.toUTC().addSecs(static_cast<qint64>(durationMinutes) * 60);
}

// --- Follow-ups ----------------------------------------------------------------------------------

QString overdueTitle(int overdue) {
    // Zero or a negative count gives an empty string.
    if (overdue <= 0)
        return {};
    return QStringLiteral("%1 overdue SLA %2").arg(overdue).arg(overdue == 1 ? "follow-up" : "follow-ups");
}

QString followUpLine(const client::FollowUp& item) {
    // Status comes first, then the owner; "OVERDUE" is prepended and any external key is appended
    // after a further separator.
    QString line = item.status + kDot + orText(item.ownerEmail, QStringLiteral("Unassigned"));
    if (item.overdue)
        line.prepend(QStringLiteral("OVERDUE") + kDot);
    if (item.externalKey && !item.externalKey->isEmpty())
        line += kDot + *item.externalKey;
    return line;
}

QString followUpToggledStatus(const QString& status) {
    // Any status other than "done", including empty, toggles to done; only done goes back to open.
    return status == QLatin1String("done") ? QStringLiteral("open") : QStringLiteral("done");
}

// --- Service catalog -----------------------------------------------------------------------------

QString catalogLine(const client::ServiceCatalogItem& item) {
    // Team and owner always appear, with placeholders when absent; dependencies appear only when
    // some are listed.
    QStringList parts{orText(item.team, QStringLiteral("No team")),
                      orText(item.ownerEmail, QStringLiteral("No owner"))};
    if (!item.upstreamServices.isEmpty())
        parts.append(QStringLiteral("Depends: ") + item.upstreamServices.join(QStringLiteral(", ")));
    return parts.join(kDot);
}

std::optional<client::ServiceCatalogItem> catalogEntryNamed(const QList<client::ServiceCatalogItem>& items,
                                                            const QString& name) {
    // Both sides are trimmed and lowercased before comparing; a blank name finds nothing, and
    // among duplicates the first match wins.
    const QString key = name.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    for (const auto& item : items)
        if (item.name.trimmed().toLower() == key)
            return item;
    return std::nullopt;
}

QStringList catalogChanges(const client::ServiceCatalogItem& existing, int tier, const QString& team,
                           const QString& ownerEmail) {
    QStringList changes;
    // A tier change always counts. Team and owner count only when a non-empty new value differs,
    // so clearing a field lists no change.
    if (existing.tier != tier)
        changes.append(QStringLiteral("Tier %1 → Tier %2").arg(existing.tier).arg(tier));
    const QString newTeam = team.trimmed();
    const QString oldTeam = existing.team.value_or(QString());
    if (!newTeam.isEmpty() && newTeam != oldTeam)
        changes.append(
            QStringLiteral("Team: %1 → %2").arg(orText(oldTeam, QStringLiteral("No team")), newTeam));
    const QString newOwner = ownerEmail.trimmed();
    const QString oldOwner = existing.ownerEmail.value_or(QString());
    if (!newOwner.isEmpty() && newOwner != oldOwner)
        changes.append(
            QStringLiteral("Owner: %1 → %2").arg(orText(oldOwner, QStringLiteral("No owner")), newOwner));
    return changes;
}

// --- Change requests -----------------------------------------------------------------------------

bool changeRequestPending(const QString& status) {
    // Drafts and requests awaiting approval both count as pending.
    return status == QLatin1String("pending_approval") || status == QLatin1String("draft");
}

QString changeRequestLine(const client::ChangeRequest& request) {
    return orText(request.service, QStringLiteral("general")) + QStringLiteral(" (") + request.environment +
           QLatin1Char(')') + kDot + request.changeType + kDot + QStringLiteral("risk ") + request.riskLevel +
           kDot + request.status;
}

QString changeRequestApprovals(const client::ChangeRequest& request) {
    // The denominator is at least 1, so a request with no approvers shows "Approvals 0/1".
    return QStringLiteral("Approvals %1/%2")
               .arg(request.approvedBy.size())
               .arg(std::max<qsizetype>(1, request.approvers.size())) +
           kDot + QStringLiteral("by ") + request.requesterEmail;
}

QString changeQueueTitle(int pending) {
    return pending > 0 ? QStringLiteral("%1 change(s) awaiting CAB approval").arg(pending)
                       : QStringLiteral("CAB queue is clear");
}

// --- Services ------------------------------------------------------------------------------------

QList<ServiceEntry> mergeServiceEntries(const QList<ServiceEntry>& entries) {
    QList<ServiceEntry> out;
    QSet<QString> seen;
    for (const auto& entry : entries) {
        const QString name = entry.name.trimmed();
        const QString key = name.toLower();
        // Drops blank names, the name "workspace" in any case, and repeats by lowercase name; the
        // first occurrence's id, casing and environment are kept.
        if (name.isEmpty() || key == QLatin1String("workspace") || seen.contains(key))
            continue;
        seen.insert(key);
        // A missing id falls back to the lowercased name, and a missing environment to production.
        out.append({orText(entry.id, key), name, orText(entry.environment, QStringLiteral("production"))});
    }
    // Sorted in locale-aware name order; stable_sort keeps the input order for names the collator
    // ranks equal.
    QCollator collator;
    std::stable_sort(out.begin(), out.end(), [&collator](const ServiceEntry& a, const ServiceEntry& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return out;
}

QList<ServiceEntry> serviceSeed(const QList<client::IncidentSummary>& incidents,
                                const QList<client::UptimeCheck>& checks) {
    QList<ServiceEntry> seed;
    // Incidents add their service with the incident's environment. Checks always count as
    // production and are named by serviceName when set, else by the check name. The list may
    // repeat names.
    for (const auto& incident : incidents)
        seed.append({incident.service.toLower(), incident.service, incident.environment});
    for (const auto& check : checks) {
        const QString name =
            check.serviceName && !check.serviceName->isEmpty() ? *check.serviceName : check.name;
        seed.append({name.toLower(), name, QStringLiteral("production")});
    }
    return seed;
}

ServiceHealth serviceHealth(const QList<client::IncidentSummary>& incidents, const QString& serviceName) {
    ServiceHealth health;
    const QString key = serviceName.trimmed().toLower();
    for (const auto& incident : incidents) {
        const QString service = incident.service.trimmed().toLower();
        // Only unresolved incidents whose trimmed, lowercased service equals the key are counted;
        // an incident with a blank service never matches.
        if (service.isEmpty() || service != key || incident.status == QLatin1String("resolved"))
            continue;
        ++health.active;
        const QString severity = incident.severity.toLower();
        // One critical or high active incident is enough to mark the service severe.
        if (severity == QLatin1String("critical") || severity == QLatin1String("high"))
            health.severe = true;
    }
    return health;
}

QString serviceHealthLabel(const ServiceHealth& health) {
    return health.active > 0 ? QStringLiteral("%1 ACTIVE").arg(health.active) : QStringLiteral("HEALTHY");
}

QString serviceHealthTone(const ServiceHealth& health) {
    if (health.active == 0)
        return QStringLiteral("success");
    // Active incidents give danger when any of them is severe, otherwise warning.
    return health.severe ? QStringLiteral("danger") : QStringLiteral("warning");
}

QStringList serviceEnvironments(const QList<ServiceEntry>& entries) {
    // Lists each environment once, in first-seen order; matching is case-sensitive.
    QStringList out;
    for (const auto& entry : entries)
        if (!out.contains(entry.environment))
            out.append(entry.environment);
    return out;
}

bool serviceShown(const ServiceEntry& entry, const QString& environment, const QString& search) {
    // The environment filter needs an exact match, and an empty filter shows all; the search then
    // matches the name or the environment without regard to case.
    if (!environment.isEmpty() && entry.environment != environment)
        return false;
    const QString needle = search.trimmed().toLower();
    return needle.isEmpty() || entry.name.toLower().contains(needle) ||
           entry.environment.toLower().contains(needle);
}

// --- Carbon --------------------------------------------------------------------------------------

double carbonKg(const client::CarbonOverview& overview) {
    // Operational plus embodied grams, with missing parts as 0, converted to kilograms at one
    // decimal: 1250 g gives 1.3.
    const double grams = overview.operational.value.value_or(0) + overview.embodied.value.value_or(0);
    return roundHalfUp(grams / 1000.0, 1);
}

double carbonEnergyKwh(const client::CarbonOverview& overview) {
    return roundHalfUp(overview.energy.value.value_or(0), 1);
}

QString sleepScheduleState(const client::SleepSchedule& schedule) {
    // Disabled wins over dry-run, so a paused dry-run schedule shows Paused.
    if (!schedule.enabled)
        return QStringLiteral("Paused");
    return schedule.dryRun ? QStringLiteral("Dry-run") : QStringLiteral("Active");
}

QString sleepScheduleLine(const client::SleepSchedule& schedule) {
    return schedule.cluster + kDot + schedule.namespaceName + kDot + sleepScheduleState(schedule);
}

// --- Workflows -----------------------------------------------------------------------------------

QString workflowRunTone(const QString& status) {
    const QString s = status.toLower();
    // Three success words and "failed" are recognised without regard to case; anything else, such
    // as running, is warning.
    if (s == QLatin1String("ok") || s == QLatin1String("completed") || s == QLatin1String("succeeded"))
        return QStringLiteral("success");
    if (s == QLatin1String("failed"))
        return QStringLiteral("danger");
    return QStringLiteral("warning");
}

QString jobRunTone(const QString& status) {
    const QString s = status.toLower();
    if (s == QLatin1String("succeeded"))
        return QStringLiteral("success");
    // Unlike workflow runs, rejected also counts as danger, and only succeeded counts as success.
    if (s == QLatin1String("failed") || s == QLatin1String("rejected"))
        return QStringLiteral("danger");
    return QStringLiteral("warning");
}

QString workflowLine(const client::Workflow& workflow) {
    // A missing trigger, or one with an empty kind, reads as manual.
    const QString kind = workflow.trigger && !workflow.trigger->kind.isEmpty() ? workflow.trigger->kind
                                                                               : QStringLiteral("manual");
    return QStringLiteral("Trigger: ") + kind + kDot +
           QStringLiteral("%1 step(s)").arg(workflow.steps.size());
}

QString automationJobLine(const client::AutomationJob& job) {
    QString line = job.targetHost + kDot + QStringLiteral("VPC: ") + job.runnerGroup;
    if (job.requiresApproval)
        line += kDot + QStringLiteral("Approval gate");
    return line;
}

QString workflowRunTitle(const client::WorkflowRun& run) {
    if (run.workflowName && !run.workflowName->isEmpty())
        return *run.workflowName;
    return orText(run.workflowId, QStringLiteral("Workflow run"));
}

QString workflowRunTime(const client::WorkflowRun& run, const QDateTime& now) {
    // startedAt is preferred over createdAt; when both are empty the result is an empty string
    // rather than a relative time.
    const QString at = run.startedAt && !run.startedAt->isEmpty() ? *run.startedAt : run.createdAt;
    return at.isEmpty() ? QString() : ui::formatRelativeTime(at, now);
}

QString jobRunTitle(const client::AutomationJobRun& run) {
    return run.jobName && !run.jobName->isEmpty() ? *run.jobName : run.jobId;
}

QString jobRunOutput(const client::AutomationJobRun& run) {
    const QString out = run.stdoutText.value_or(QString());
    // stdout is shown when non-empty, otherwise stderr; the result is trimmed either way.
    return (out.isEmpty() ? run.stderrText.value_or(QString()) : out).trimmed();
}

bool jobRunAwaitingApproval(const client::AutomationJobRun& run) {
    return run.status == QLatin1String("awaiting_approval");
}

QString jobTriggeredText(const QString& jobName, const QString& runStatus) {
    if (runStatus == QLatin1String("awaiting_approval"))
        return QStringLiteral("Queued \u201C%1\u201D for approval.").arg(jobName);
    return QStringLiteral("Triggered runner job \u201C%1\u201D (%2).").arg(jobName, runStatus);
}

} // namespace tollvane::operations
