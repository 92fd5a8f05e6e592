// libFuzzer entry point over the service client's decoders: every response body, whatever its
// shape, is read without a crash, an undefined operation or a failed Qt assertion, and the
// normalisations hold what they promise:
// - a decoded record written back and decoded again gives the same JSON (decoding is stable);
// - a normalised on-call schedule normalises to itself;
// - change events never carry a NaN time (it would break every sort);
// - an identifier encoded as one URI component decodes back to itself;
// - a successful answer's strict reading agrees with the lenient one whenever it accepts the body.

#include <account_records.h>
#include <incident_records.h>
#include <json_fields.h>
#include <observability_records.h>
#include <on_call_records.h>
#include <wire_format.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tollvane::client;

namespace {

[[noreturn]] void fail(const char* what, const QJsonValue& detail) {
    const QByteArray text = detail.isObject()
                                ? QJsonDocument(detail.toObject()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(QJsonArray{detail}).toJson(QJsonDocument::Compact);
    std::fprintf(stderr, "%s\n%s\n", what, text.constData());
    std::abort();
}

// Decodes the body as R, and checks that writing and decoding again changes nothing.
template <class R> void decodeStable(const QJsonObject& body) {
    const QJsonObject once = R::fromJson(body).toJson();
    const QJsonObject twice = R::fromJson(once).toJson();
    if (once != twice) {
        fail("decoding is not stable", QJsonObject{{"once", once}, {"twice", twice}});
    }
}

template <class... R> void decodeAllStable(const QJsonObject& body) {
    (decodeStable<R>(body), ...);
}

void checkSchedule(const QJsonValue& body) {
    const QJsonObject once = normalizeOnCallSchedule(body).toJson();
    const QJsonObject twice = normalizeOnCallSchedule(once).toJson();
    if (once != twice) {
        fail("the normalised schedule changes when normalised again",
             QJsonObject{{"once", once}, {"twice", twice}});
    }
    if (once.value(QLatin1String("timezone")).toString().trimmed().isEmpty()) {
        fail("the normalised schedule has no timezone", once);
    }
}

void checkBuilders(const QJsonObject& body) {
    constexpr double now = 1'765'000'000'000.0;
    for (const ChangeEvent& event : changeEventsFrom(body, now)) {
        if (std::isnan(event.atMs)) {
            fail("a change event has a NaN time", body);
        }
    }
    logLinesFromSearch(body);
    logLinesAround(body);
    spansFromSearch(body);
    alertCascadesFrom(body);
    applicationsFrom(body, QStringLiteral("production"));
    maintenanceWindowsFrom(body);
    portfolioFrom(body);
    shortLinkFrom(body, QStringLiteral("/incidents"));
    for (const IncidentSummary& incident : IncidentFeed::fromJson(body).incidents) {
        formatIncidentHandoffMessage(incident);
        mobileKindToPostmortemSubject(incident.kind);
    }
}

void checkText(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    const QString encoded = encodeUriComponent(text);
    if (QUrl::fromPercentEncoding(encoded.toLatin1()) != text) {
        fail("an encoded component does not decode to itself", QJsonValue(text));
    }
    shortLinkRequestBody(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonValue body = parseJsonBody(bytes);
    if (!body.isObject() && !body.isArray()) {
        fail("a body decoded to neither an object nor a list", body);
    }
    const QJsonObject object = body.toObject();
    // A successful answer's body: read as JSON exactly when it is an object or a list (or blank),
    // and then as the same value the lenient reading gives.
    const std::optional<QJsonValue> strict = readJsonBody(bytes);
    if (strict && *strict != body) {
        fail("the strict reading of a body differs from the lenient one", QJsonObject{{"strict", *strict}});
    }

    decodeAllStable<IncidentFeed, IncidentDetail, IncidentExtras, AiInvestigation, AiPostmortem,
                    AiApprovalAction, SimilarIncident, IncidentLink, IncidentTemplate>(object);
    decodeAllStable<AuthOutcome, SsoRouting, SsoStartResult, AccountRecord, MobileConfig, HomeSnapshot,
                    OrgBilling, MobileHub, MfaStatus, MobileHome, SessionEntry>(object);
    decodeAllStable<HandoffDigest, PagingProfile, PagingDevice, TestPushResult, TeamSchedule, ShiftSwap,
                    EscalationPolicy, OnCallOverride, CallRoutingNumber>(object);
    decodeAllStable<QueryLimits, OverviewSnapshot, UptimeCheckDetail, CarbonOverview, IncidentAnalytics,
                    ResponderHealth, FollowUpList, Workflow, WorkflowRun, AutomationJob, ServiceCatalogItem,
                    ChangeRequest, StatusPage, Slo, IncidentTimelineEvent>(object);
    checkSchedule(body);
    checkBuilders(object);

    // List bodies (sessions, devices, hubs, ...) are read element by element.
    for (const QJsonValue& element : body.toArray()) {
        decodeAllStable<SessionEntry, IncidentSummary, PagingDevice, MobileHub>(element.toObject());
    }
    checkText(bytes);
    return 0;
}
