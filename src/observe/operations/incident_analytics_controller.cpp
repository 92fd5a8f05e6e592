/*
 * Loads incident analytics and responder health for a 7, 30 or 90 day window and exposes them as
 * formatted strings, lists and two row models. fetch requires both calls to succeed, then an Apply
 * closure hands both results to apply, which stores them and rebuilds the service and responder
 * rows. Every getter reads the stored optionals, so after clear they fall back to "-", empty text,
 * zero counts or the success tone. A single analyticsChanged signal covers all derived values.
 */
#include "incident_analytics_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

namespace {
QString percent(double value) {
    // Up to 15 significant digits with no trailing zeros, so 97.5 gives "97.5%" and 100 gives
    // "100%".
    return QString::number(value, 'g', 15) + QLatin1Char('%');
}
} // namespace

IncidentAnalyticsController::IncidentAnalyticsController(QObject* parent)
    : OperationsScreen(parent)
    , m_serviceRows({"key", "service", "incidents", "mttr"})
    , m_responderRows({"key", "email", "risk", "tone", "line", "bar"}) {}

void IncidentAnalyticsController::setDays(int value) {
    // Other day counts are dropped silently; a real change reloads right away with the new window.
    if (m_days == value || (value != 7 && value != 30 && value != 90))
        return;
    m_days = value;
    emit daysChanged();
    reload();
}

QString IncidentAnalyticsController::mtta() const {
    return formatMinutes(m_analytics ? m_analytics->medianMttaMinutes : std::nullopt);
}

QString IncidentAnalyticsController::mttr() const {
    return formatMinutes(m_analytics ? m_analytics->medianMttrMinutes : std::nullopt);
}

QString IncidentAnalyticsController::noiseReduced() const {
    return m_analytics ? percent(m_analytics->noiseReductionPct) : QStringLiteral("-");
}

QString IncidentAnalyticsController::ackSla() const {
    return m_analytics ? percent(m_analytics->slaCompliancePct) : QStringLiteral("-");
}

QString IncidentAnalyticsController::ackSlaTone() const {
    return m_analytics ? slaTone(m_analytics->slaCompliancePct) : QStringLiteral("success");
}

QVariantList IncidentAnalyticsController::severityCounts() const {
    QVariantList out;
    // Always four entries in P1 to P4 order; a severity missing from the map counts as 0.
    for (const char* severity : {"P1", "P2", "P3", "P4"})
        out.append(m_analytics ? m_analytics->bySeverity.value(QLatin1String(severity)).toDouble(0) : 0.0);
    return out;
}

QString IncidentAnalyticsController::totalsLine() const {
    if (!m_analytics)
        return {};
    return QStringLiteral("%1 total · %2 open · %3 resolved")
        .arg(m_analytics->totalIncidents)
        .arg(m_analytics->openIncidents)
        .arg(m_analytics->resolvedIncidents);
}

QVariantList IncidentAnalyticsController::trend() const {
    QVariantList out;
    if (!m_analytics)
        return out;
    // dailyTrend is recomputed here and again in each label getter; the three stay consistent
    // because they all derive from the same stored trend.
    for (const auto& bar : dailyTrend(m_analytics->dailyTrend).bars)
        out.append(QVariantMap{{QStringLiteral("date"), bar.date},
                               {QStringLiteral("count"), bar.count},
                               {QStringLiteral("height"), bar.height},
                               {QStringLiteral("filled"), bar.filled}});
    return out;
}

QString IncidentAnalyticsController::trendFirstLabel() const {
    return m_analytics ? dailyTrend(m_analytics->dailyTrend).firstLabel : QString();
}

QString IncidentAnalyticsController::trendLastLabel() const {
    return m_analytics ? dailyTrend(m_analytics->dailyTrend).lastLabel : QString();
}

QCoro::Task<OperationsScreen::Apply> IncidentAnalyticsController::fetch() {
    auto& client = service();
    // The window is read once before awaiting, so both requests use the same days even if setDays
    // runs meanwhile.
    const int days = m_days;
    auto analyticsTask = settle(client.getIncidentAnalytics(days));
    auto healthTask = settle(client.getResponderHealth(days));
    auto analytics = co_await std::move(analyticsTask);
    auto health = co_await std::move(healthTask);
    // Both must answer; the previous results stay otherwise.
    if (!analytics.ok())
        std::rethrow_exception(analytics.error);
    // Checked after analytics, so when both fail the analytics error is the one raised.
    if (!health.ok())
        std::rethrow_exception(health.error);
    Apply apply = [this, analytics, health] { this->apply(analytics.value, health.value); };
    co_return apply;
}

QString IncidentAnalyticsController::loadErrorText(const std::exception_ptr& error) const {
    // The base screen's text for the error passes through analyticsErrorText before display.
    return analyticsErrorText(OperationsScreen::loadErrorText(error));
}

void IncidentAnalyticsController::apply(std::optional<client::IncidentAnalytics> analytics,
                                        std::optional<client::ResponderHealth> health) {
    m_analytics = std::move(analytics);
    m_health = std::move(health);
    QList<ui::RowListModel::Row> rows;
    // Service rows use the service name both as key and as label.
    if (m_analytics)
        for (const auto& stats : m_analytics->byService)
            rows.append({stats.service, stats.service, incidentCountLabel(stats.count),
                         QStringLiteral("Median MTTR ") + formatMinutes(stats.medianMttrMinutes)});
    m_serviceRows.setRows(rows);
    rows.clear();
    // Responder rows are keyed by e-mail; the risk text reads like "HIGH · 72.5", the score
    // printed with up to 15 significant digits.
    if (m_health)
        for (const auto& responder : m_health->responders)
            rows.append({responder.email, responder.email,
                         responder.burnoutRisk.toUpper() + QStringLiteral(" · ") +
                             QString::number(responder.burnoutScore, 'g', 15),
                         burnoutTone(responder.burnoutRisk), responderLine(responder),
                         burnoutBarPercent(responder.burnoutScore)});
    m_responderRows.setRows(rows);
    emit analyticsChanged();
}

void IncidentAnalyticsController::clear() {
    apply(std::nullopt, std::nullopt);
}

} // namespace tollvane::operations
