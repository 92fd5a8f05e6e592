#pragma once

// A generated inbox feed for the inbox benchmarks: `count` incidents decoded from a home snapshot's
// bytes, as the application root holds them after a refresh (each record keeps its JSON object).

#include <account_records.h>
#include <wire_format.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace bench_inbox {

inline constexpr int kInboxSize = 10000;

inline QJsonObject makeIncident(int n, const QString& status) {
    static const char* const kinds[] = {"alert", "uptime", "declared", "slo"};
    static const char* const services[] = {
        "checkout-api", "payments",   "search",  "auth-gateway",    "inventory", "notifications",
        "billing",      "edge-proxy", "orders",  "catalog",         "shipping",  "reports",
        "media",        "ledger",     "profile", "recommendations", "webhooks"};
    static const char* const severities[] = {"critical", "high", "medium", "low"};
    const QDateTime start(QDate(2026, 12, 13), QTime(19, 0), Qt::UTC);
    const QString kind = QString::fromLatin1(kinds[n % 4]);
    const QString service = QString::fromLatin1(services[n % 17]);
    const QString id = QStringLiteral("inc_%1").arg(n);
    const QString path = QStringLiteral("incidents/%1/%2").arg(kind, id);
    QJsonObject incident{
        {"kind", kind},
        {"id", id},
        {"title", QStringLiteral("High 5xx rate on %1 (#%2)").arg(service).arg(n)},
        {"summary", QStringLiteral("5xx ratio 7.8% over 5 min (threshold 2%) on POST /v1/orders")},
        {"severity", QString::fromLatin1(severities[(n / 3) % 4])},
        {"status", status},
        {"service", service},
        {"environment", n % 5 == 0 ? "staging" : "production"},
        {"startedAt", start.addSecs(-37 * n).toString(Qt::ISODateWithMs)},
        {"canAcknowledge", status == QLatin1String("firing")},
        {"consoleUrl", QStringLiteral("https://console.vesperline.example/") + path},
        {"deepLink", QStringLiteral("vesperline://") + path},
    };
    if (n % 2 == 0)
        incident.insert("deepLinkLogs", QStringLiteral("vesperline://%1/logs").arg(path));
    return incident;
}

// The feed decoded from JSON text, as a refresh delivers it. The top incident is number `first`
// (a feed with new incidents on top starts lower, numbers count down in time); the incidents at
// the positions in `changed` are acknowledged instead of their usual status.
inline QList<tollvane::client::IncidentSummary> decodedFeed(int first, const QSet<int>& changed = {},
                                                            int count = kInboxSize) {
    static const char* const statuses[] = {"firing", "acknowledged", "investigating", "resolved"};
    QJsonArray incidents;
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        const QString status = changed.contains(i) ? QStringLiteral("acknowledged")
                                                   : QString::fromLatin1(statuses[((n * 7) % 4 + 4) % 4]);
        incidents.append(makeIncident(n, status));
    }
    const QJsonObject home{
        {"incidents", incidents},
        {"counts", QJsonObject{{"firing", count / 4},
                               {"acknowledged", count / 4},
                               {"investigating", count / 4},
                               {"resolved", count / 4}}},
        {"onCallNow", QJsonObject{{"enabled", true},
                                  {"timezone", "America/New_York"},
                                  {"activeResponders", QJsonArray{"responder@acme.example"}}}},
        {"setup", QJsonObject{{"pagingReady", true}, {"pushDeviceCount", 2}}},
    };
    const QByteArray body = QJsonDocument(home).toJson(QJsonDocument::Compact);
    return tollvane::client::MobileHome::fromJson(tollvane::client::parseJsonBody(body).toObject()).incidents;
}

} // namespace bench_inbox
