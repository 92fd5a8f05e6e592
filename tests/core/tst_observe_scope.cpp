// The query windows, the tail scope of the telemetry previews and where a quick hub leads, as
// tables of situations.

#include <test_main.h>

#include <observe_scope.h>

#include <QJsonDocument>
#include <QTest>

using namespace tollvane::core::observe;

namespace {
// Limits from the service's JSON text; empty text: no limits.
Limits limitsOf(const char* json) {
    // An empty string gives no limits, so the rows can write "" for the default case.
    if (!*json)
        return std::nullopt;
    // A malformed text would parse to an empty object, so every row supplies well-formed JSON.
    return tollvane::client::QueryLimits::fromJson(QJsonDocument::fromJson(json).object());
}
// A null pointer gives nullopt; any other text becomes an optional QString decoded as UTF-8.
std::optional<QString> opt(const char* text) {
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}
} // namespace

class TestObserveScope : public QObject {
    Q_OBJECT

private slots:
    void labels_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("label");
        // Labels pick the largest unit that divides evenly: 90 minutes are no whole hours, so they
        // read "90 min". 1440 still reads "24 hours" while 2880 reads "2 days".
        QTest::newRow("table quarter hour") << 15 << "15 min";
        QTest::newRow("table hour") << 60 << "1 hour";
        QTest::newRow("table day") << 1440 << "24 hours";
        QTest::newRow("table month") << 43200 << "30 days";
        QTest::newRow("table quarter") << 129600 << "90 days";
        QTest::newRow("odd minutes") << 45 << "45 min";
        QTest::newRow("ninety minutes are no whole hours") << 90 << "90 min";
        QTest::newRow("whole hours") << 120 << "2 hours";
        QTest::newRow("whole days") << 2880 << "2 days";
    }
    void labels() {
        QFETCH(int, minutes);
        QFETCH(QString, label);
        QCOMPARE(labelRangeMinutes(minutes), label);
    }

    // With no limits, windows are capped at 10080 minutes. A signal's own maximum wins over "any",
    // and any other signal falls back to "any". Values of zero or below become 1.
    void windows_data() {
        QTest::addColumn<QString>("limits");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("clamped");
        QTest::addColumn<int>("tail");
        QTest::newRow("no limits: a week at most") << ""
                                                   << "logs" << 20000 << 10080 << 30;
        QTest::newRow("any limits logs") << R"({"rangePresetsMinutes":[15],"maxWindowMinutes":{"any":1440}})"
                                         << "logs" << 10080 << 1440 << 30;
        QTest::newRow("own entry wins over any")
            << R"({"rangePresetsMinutes":[15],"maxWindowMinutes":{"any":60,"logs":360}})"
            << "logs" << 1440 << 360 << 30;
        QTest::newRow("traces fall back to any")
            << R"({"rangePresetsMinutes":[15],"maxWindowMinutes":{"any":60,"logs":360}})"
            << "traces" << 1440 << 60 << 30;
        QTest::newRow("any asked for itself")
            << R"({"rangePresetsMinutes":[15],"maxWindowMinutes":{"any":60,"logs":360}})"
            << "any" << 1440 << 60 << 30;
        // The default tail is 30 minutes unless the signal's window is shorter: a 15-minute logs
        // cap gives a 15-minute tail.
        QTest::newRow("short logs window shortens the tail")
            << R"({"rangePresetsMinutes":[15],"maxWindowMinutes":{"any":1440,"logs":15}})"
            << "logs" << 60 << 15 << 15;
        QTest::newRow("zero minutes become one") << ""
                                                 << "metrics" << 0 << 1 << 30;
        QTest::newRow("negative minutes become one") << ""
                                                     << "metrics" << -5 << 1 << 30;
    }
    void windows() {
        QFETCH(QString, limits);
        QFETCH(QString, signal);
        QFETCH(int, requested);
        QFETCH(int, clamped);
        QFETCH(int, tail);
        // The QByteArray from toUtf8() lives until the end of this statement, which covers the
        // whole limitsOf call.
        const Limits parsed = limitsOf(limits.toUtf8().constData());
        QCOMPARE(clampWindowMinutes(requested, parsed, signal), clamped);
        QCOMPARE(defaultTailMinutes(parsed, signal), tail);
    }

    void presets() {
        // Without limits there are five built-in presets, the last being a week labelled "7 days".
        QCOMPARE(rangesFromLimits(std::nullopt).size(), 5);
        QCOMPARE(rangesFromLimits(std::nullopt).at(4), (RangePreset{10080, QStringLiteral("7 days")}));
        // Presets from the service keep the given order (30, 15, 120), not sorted, and each gets
        // the same label as labelRangeMinutes would produce.
        const auto own = rangesFromLimits(
            limitsOf(R"({"rangePresetsMinutes":[30,15,120],"maxWindowMinutes":{"any":60}})"));
        QCOMPARE(own, (QList<RangePreset>{{30, "30 min"}, {15, "15 min"}, {120, "2 hours"}}));
    }

    void activeEnvironment_data() {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QStringList>("envs");
        QTest::addColumn<QString>("active");
        // The request is trimmed before matching. A request not in the list, or a blank one, falls
        // to the first entry, and an empty list yields "development".
        QTest::newRow("trimmed request in the list")
            << " staging " << QStringList{"production", "staging"} << "staging";
        QTest::newRow("request not in the list") << "staging" << QStringList{"production"} << "production";
        QTest::newRow("no list") << "staging" << QStringList{} << "development";
        QTest::newRow("blank request") << "  " << QStringList{"qa", "prod"} << "qa";
    }
    void activeEnvironment() {
        QFETCH(QString, requested);
        QFETCH(QStringList, envs);
        QFETCH(QString, active);
        QCOMPARE(resolveActiveEnvironment(requested, envs), active);
    }

    // requestedEnvironment, scopeService, and the chosen environment once the list is known.
    void tailScope_data() {
        QTest::addColumn<QString>("routeEnv");     // "<none>": absent
        QTest::addColumn<QString>("routeService"); // "<none>": absent
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QStringList>("envs");
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("service"); // "<none>": no service
        QTest::addColumn<bool>("picker");
        // The incident is always staging/checkout below, so each row shows whether route params,
        // the lock, or the list decides.
        const QStringList three{"production", "staging", "qa"};
        // Unlocked and without params, the first environment is used with no service, and three
        // environments show the picker.
        QTest::newRow("observe entry without params") << "<none>"
                                                      << "<none>" << false << three << "production"
                                                      << "<none>" << true;
        // Locked to the incident, its staging and checkout are used and the picker is hidden, but
        // a route env overrides the incident's env.
        QTest::newRow("incident panels use the incident") << "<none>"
                                                          << "<none>" << true << three << "staging"
                                                          << "checkout" << false;
        QTest::newRow("route env wins over the incident") << "qa"
                                                          << "<none>" << true << three << "qa"
                                                          << "checkout" << false;
        // A route env missing from the list is requested but resolves to the first entry.
        QTest::newRow("route env not listed scopes to the first")
            << "preview"
            << "<none>" << false << three << "production"
            << "<none>" << true;
        // An empty route service overrides the incident's checkout with no service at all.
        QTest::newRow("empty route service means none") << "<none>"
                                                        << "" << true << three << "staging"
                                                        << "<none>" << false;
        // With only one listed environment the picker stays hidden even when unlocked.
        QTest::newRow("unlocked ignores the incident")
            << "<none>"
            << "<none>" << false << QStringList{"staging"} << "staging"
            << "<none>" << false;
        QTest::newRow("route service") << "staging"
                                       << "api" << false << three << "staging"
                                       << "api" << true;
    }
    void tailScope() {
        QFETCH(QString, routeEnv);
        QFETCH(QString, routeService);
        QFETCH(bool, lock);
        QFETCH(QStringList, envs);
        QFETCH(QString, env);
        QFETCH(QString, service);
        QFETCH(bool, picker);
        TailScopeInput input;
        if (routeEnv != QLatin1String("<none>"))
            input.routeEnv = routeEnv;
        if (routeService != QLatin1String("<none>"))
            input.routeService = routeService;
        input.lockToIncident = lock;
        input.incidentEnv = QStringLiteral("staging");
        input.incidentService = QStringLiteral("checkout");
        // Starts with no earlier pick, so the requested environment seeds the choice, and
        // resolveActiveEnvironment then fits it to the list.
        const QString chosen = followChosenEnvironment(QString(), requestedEnvironment(input), envs);
        QCOMPARE(resolveActiveEnvironment(chosen, envs), env);
        QCOMPARE(scopeService(input).value_or(QStringLiteral("<none>")), service);
        // Whether the picker shows depends only on the lock and the list, not on the route params.
        QCOMPARE(showEnvPicker(lock, envs), picker);
    }

    void chosenEnvironmentStaysWhileListed() {
        // A picked environment survives a new list that still holds it, and moves to the first
        // when the list lost it.
        QCOMPARE(followChosenEnvironment("qa", QString(), {"production", "qa"}), QStringLiteral("qa"));
        QCOMPARE(followChosenEnvironment("qa", QString(), {"production"}), QStringLiteral("production"));
        // An empty list does not replace the pick: "qa" stays.
        QCOMPARE(followChosenEnvironment("qa", QString(), {}), QStringLiteral("qa"));
        QCOMPARE(scopeLabel("prod", std::nullopt), QStringLiteral("prod"));
        // With a service the label reads "service · env"; without one it is the environment alone.
        QCOMPARE(scopeLabel("prod", QStringLiteral("api")), QStringLiteral("api · prod"));
    }

    // A hub is matched by its id or its path. Anything unmatched opens Console, carrying its
    // title, path and an "Observe" back label.
    void hubs_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");
        QTest::newRow("uptime id") << "uptime-eu"
                                   << "/observability/status"
                                   << "Status";
        QTest::newRow("unknown hub opens the console") << "runbooks"
                                                       << "/docs"
                                                       << "Console";
        QTest::newRow("logs by path") << "tail"
                                      << "/observability/logs"
                                      << "Logs";
        QTest::newRow("trace id") << "trace_explorer"
                                  << "/x"
                                  << "Traces";
        QTest::newRow("slo id") << "slo-board"
                                << "/x"
                                << "AlertsSlos";
        QTest::newRow("ai path") << "helper"
                                 << "/ai/agent"
                                 << "AiTriage";
        QTest::newRow("metrics dashboard") << "dashboards"
                                           << "/x"
                                           << "Metrics";
        QTest::newRow("green id") << "green"
                                  << "/x"
                                  << "Carbon";
        QTest::newRow("services path") << "apps"
                                       << "/services"
                                       << "Services";
        QTest::newRow("cascade id") << "cascades"
                                    << "/x"
                                    << "Cascades";
        // Whole keys only: none of these contain a key as a word.
        QTest::newRow("maintenance is no ai hub") << "maintenance"
                                                  << "/maintenance"
                                                  << "Console";
        // A key must appear as a whole word, so "catalog" and "/blogroll" match neither logs nor
        // ai.
        QTest::newRow("catalog is no log hub") << "catalog"
                                               << "/catalog"
                                               << "Console";
        QTest::newRow("dialogs are no logs") << "dialogs"
                                             << "/blogroll"
                                             << "Console";
        // An id that holds two keys takes the earlier rule: "logs-and-traces" opens Logs.
        QTest::newRow("first rule wins") << "logs-and-traces"
                                         << "/x"
                                         << "Logs";
    }
    void hubs() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QFETCH(QString, route);
        const HubTarget target = routeForHub(id, QStringLiteral("Hub title"), path);
        QCOMPARE(target.route, route);
        // Only Console receives params; every direct screen must get an empty map.
        if (route == QLatin1String("Console")) {
            QCOMPARE(target.params.value("title").toString(), QStringLiteral("Hub title"));
            QCOMPARE(target.params.value("path").toString(), path);
            QCOMPARE(target.params.value("backLabel").toString(), QStringLiteral("Observe"));
        } else {
            QVERIFY(target.params.isEmpty());
        }
    }
};

// The .moc include is needed for the same reason: the Q_OBJECT class lives in this source file.
TOLLVANE_TEST_GUILESS_MAIN(TestObserveScope)
#include "tst_observe_scope.moc"
