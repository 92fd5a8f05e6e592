/*
 * Checks the deep-link parser, the tab badge formatters, the app-shell header rule and
 * NavigationModel, using data-driven Qt Test tables and short scripted scenarios. describe()
 * flattens each parsed link into a QVariantMap, so one QCOMPARE checks the variant type, its
 * fields and the route it resolves to. incident() and observe() build the expected maps to match.
 * Each NavigationModel scenario starts from a fresh model and calls setReady(true) before any
 * request. QSignalSpy then counts navigationChanged, stackChanged, readyChanged and
 * appShellHeaderVisibleChanged to fix how many notifications each step must emit.
 */
#include <test_main.h>

#include "link_trust.h"
#include "navigation_model.h"
#include "tab_badges.h"
#include "vesperline_deep_link.h"

#include <QSignalSpy>
#include <QTest>

using namespace tollvane::core;

namespace {

// The parsed link as flat fields, and the route it opens ("" for links that open none).
QVariantMap describe(const std::optional<VesperlineDeepLink>& link) {
    // A link that fails to parse gives an empty map, which the tables write as QVariantMap() for
    // every rejected input.
    if (!link)
        return {};
    // deepLinkType supplies the type for every variant, and each branch below adds only the fields
    // of the alternative held, so a stray extra or missing key fails the comparison.
    QVariantMap fields{{QStringLiteral("type"), deepLinkType(*link)}};
    // get_if on the dereferenced optional returns null unless the variant holds that alternative,
    // so exactly one branch runs.
    if (const auto* incident = std::get_if<IncidentDeepLink>(&*link)) {
        fields.insert(QStringLiteral("kind"), incident->kind);
        fields.insert(QStringLiteral("id"), incident->id);
        fields.insert(QStringLiteral("panel"), incident->panel);
        // The route comes from the parsed panel, not from the raw path segment, so one row checks
        // the panel normalisation and its screen mapping together.
        fields.insert(QStringLiteral("route"), incidentPanelToStackScreen(incident->panel));
    } else if (const auto* observe = std::get_if<ObserveDeepLink>(&*link)) {
        fields.insert(QStringLiteral("screen"), observe->target.screen);
        // env and service are inserted only when present, so an absent value and a value dropped
        // for being blank both show up as a missing key.
        if (observe->target.env)
            fields.insert(QStringLiteral("env"), *observe->target.env);
        if (observe->target.service)
            fields.insert(QStringLiteral("service"), *observe->target.service);
        // The route comes from the screen segment, so an unknown segment such as "whatever" keeps
        // its screen but expects the Overview route.
        fields.insert(QStringLiteral("route"), observeSegmentToScreen(observe->target.screen));
    } else if (const auto* sso = std::get_if<SsoTicketDeepLink>(&*link)) {
        fields.insert(QStringLiteral("ticket"), sso->ticket);
        fields.insert(QStringLiteral("state"), sso->state);
    } else if (const auto* code = std::get_if<AuthCodeDeepLink>(&*link)) {
        fields.insert(QStringLiteral("email"), code->email);
        fields.insert(QStringLiteral("code"), code->code);
    }
    return fields;
}

// Sets all five keys that the incident branch of describe() produces, including the route, so the
// maps compare equal field for field.
QVariantMap incident(const char* kind, const char* id, const char* panel, const char* route) {
    return {{QStringLiteral("type"), QStringLiteral("incident")},
            {QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("panel"), QString::fromLatin1(panel)},
            {QStringLiteral("route"), QString::fromLatin1(route)}};
}

// extra holds the optional env and service. type, screen and route are inserted afterwards, so
// they overwrite any key of the same name in extra.
QVariantMap observe(const char* screen, const char* route, QVariantMap extra = {}) {
    extra.insert(QStringLiteral("type"), QStringLiteral("observe"));
    extra.insert(QStringLiteral("screen"), QString::fromLatin1(screen));
    extra.insert(QStringLiteral("route"), QString::fromLatin1(route));
    return extra;
}

// 32 identical characters is the shortest ticket the table accepts; left(31) builds the rejected
// one.
const QString ticket32 = QString(32, QLatin1Char('T'));
// 16 characters mixing letters, digits, dot, underscore, tilde and hyphen, all accepted in a
// state; left(15) builds the rejected one.
const QString state16 = QStringLiteral("st.at_e~-0123456");

QString ssoQuery(const QString& ticket, const QString& state) {
    // The two-argument arg() replaces %1 and %2 in a single pass, so a percent sign inside the
    // ticket is not substituted a second time.
    return QStringLiteral("sso_ticket=%1&state=%2").arg(ticket, state);
}

// Converted once so they can be compared directly with the QString results of the model.
const QString incidents = QString::fromLatin1(routes::Incidents);
const QString observeTab = QString::fromLatin1(routes::Observe);

} // namespace

// Each private slot is one test, and each slot with a _data twin runs once per table row.
class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    void deepLinkGrammar_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QVariantMap>("expected");

        // Uses the second entry of publicSiteHosts(); at() requires the list to hold at least two
        // hosts.
        const QString www = publicSiteHosts().at(1);
        const QString authCode = QStringLiteral("email=r%40acme.example&code=123456");
        const QVariantMap codeLink{{QStringLiteral("type"), QStringLiteral("auth_code")},
                                   {QStringLiteral("email"), QStringLiteral("r@acme.example")},
                                   {QStringLiteral("code"), QStringLiteral("123456")}};
        const QVariantMap ssoLink{{QStringLiteral("type"), QStringLiteral("sso_ticket")},
                                  {QStringLiteral("ticket"), ticket32},
                                  {QStringLiteral("state"), state16}};

        // The panel is matched without regard to case: "LOGS" is stored as "logs" and routes to
        // Logs.
        QTest::newRow("panel in capitals opens Logs")
            << "vesperline://incidents/alert/42/LOGS" << incident("alert", "42", "logs", "Logs");
        // A panel that is unknown or missing falls back to detail, which is why the
        // percent-encoded id row below also expects detail.
        QTest::newRow("unknown panel opens Detail")
            << "vesperline://incidents/alert/42/graph" << incident("alert", "42", "detail", "Detail");
        // Without "//", "incidents" is read as the path rather than the host, and the row expects
        // the same result anyway.
        QTest::newRow("form without host is the same link")
            << "vesperline:incidents/slo/s-9/runbook" << incident("slo", "s-9", "runbook", "Runbook");
        // The id is not percent-decoded: "a%2Fb" stays as written instead of turning into a slash.
        QTest::newRow("id stays as written")
            << "vesperline://incidents/declared/a%2Fb" << incident("declared", "a%2Fb", "detail", "Detail");
        // Unlike the panel, the kind must be one of the known values and must match exactly, and
        // an empty id rejects the link.
        QTest::newRow("unknown kind") << "vesperline://incidents/deploy/42" << QVariantMap();
        QTest::newRow("kind is case-sensitive") << "vesperline://incidents/Alert/42" << QVariantMap();
        QTest::newRow("no id") << "vesperline://incidents/alert/" << QVariantMap();

        // A bare observe link opens the overview screen.
        QTest::newRow("observe without segment") << "vesperline://observe" << observe("overview", "Overview");
        // The query value is decoded and then trimmed: "%20prod%20" becomes " prod ", then "prod".
        QTest::newRow("env trimmed") << "vesperline://observe/logs?env=%20prod%20"
                                     << observe("logs", "Logs",
                                                {{QStringLiteral("env"), QStringLiteral("prod")}});
        // In the query a plus decodes to a space ("eu+west" becomes "eu west"), and a service of
        // two spaces trims to empty and is left out.
        QTest::newRow("blank service dropped, plus is a space")
            << "vesperline://observe/traces?env=eu+west&service=%20%20"
            << observe("traces", "Traces", {{QStringLiteral("env"), QStringLiteral("eu west")}});
        // The screen keeps its hyphenated segment while the route maps to IncidentAnalytics.
        QTest::newRow("responder-health") << "vesperline://observe/responder-health?env=prod"
                                          << observe("responder-health", "IncidentAnalytics",
                                                     {{QStringLiteral("env"), QStringLiteral("prod")}});
        QTest::newRow("unknown observe segment")
            << "vesperline://observe/whatever" << observe("whatever", "Overview");

        // Boundary rows: a 31-character ticket fails, 32 passes, and a 15-character state fails
        // where 16 passes.
        QTest::newRow("ticket of 31 characters")
            << "vesperline://auth/sso?" + ssoQuery(ticket32.left(31), state16) << QVariantMap();
        QTest::newRow("ticket of 32, state of 16")
            << "vesperline://auth/sso?" + ssoQuery(ticket32, state16) << ssoLink;
        QTest::newRow("state of 15") << "vesperline://auth/sso?" + ssoQuery(ticket32, state16.left(15))
                                     << QVariantMap();
        // A dot is refused in the ticket even though the state accepts one.
        QTest::newRow("ticket with a dot")
            << "vesperline://auth/sso?" + ssoQuery(ticket32 + QLatin1Char('.'), state16) << QVariantMap();
        // The SSO path must end at "sso"; any further segment rejects the link.
        QTest::newRow("auth with a further segment")
            << "vesperline://auth/sso/x?" + ssoQuery(ticket32, state16) << QVariantMap();
        // On the custom scheme the sign-in path reads only ticket and state, so an email and code
        // alone give no link.
        QTest::newRow("auth code is not taken from the scheme")
            << "vesperline://auth/sso?" + authCode << QVariantMap();

        // On the web host a trailing slash after /app/auth is allowed, and the host in capitals
        // still matches.
        QTest::newRow("web sign-in link with trailing slash")
            << QStringLiteral("https://%1/app/auth/?%2").arg(www, authCode) << codeLink;
        QTest::newRow("web sign-in host in capitals")
            << QStringLiteral("https://%1/app/auth?%2").arg(www.toUpper(), authCode) << codeLink;
        // The console host is accepted too, and when one query carries both forms the SSO ticket
        // takes precedence over the email code.
        QTest::newRow("web ticket wins over code on the console host")
            << QStringLiteral("https://%1/app/auth?%2&%3")
                   .arg(consoleHost(), ssoQuery(ticket32, state16), authCode)
            << ssoLink;
        // The web form requires the exact path, https, no user info and a listed host; each row
        // breaks one of these.
        QTest::newRow("web sign-in on another path")
            << QStringLiteral("https://%1/app/authorize?%2").arg(www, authCode) << QVariantMap();
        QTest::newRow("web sign-in over http")
            << QStringLiteral("http://%1/app/auth?%2").arg(www, authCode) << QVariantMap();
        QTest::newRow("web sign-in with user info")
            << QStringLiteral("https://u@%1/app/auth?%2").arg(www, authCode) << QVariantMap();
        QTest::newRow("web sign-in on another host")
            << QStringLiteral("https://evil.example/app/auth?%1").arg(authCode) << QVariantMap();
        // The code must have six digits and an email must come with it.
        QTest::newRow("code of five digits")
            << QStringLiteral("https://%1/app/auth?email=a%40b.example&code=12345").arg(www) << QVariantMap();
        QTest::newRow("code without e-mail")
            << QStringLiteral("https://%1/app/auth?code=123456").arg(www) << QVariantMap();

        QTest::newRow("unknown first word") << "vesperline://settings/billing" << QVariantMap();
        QTest::newRow("other scheme") << "https://example.com/incidents/alert/42" << QVariantMap();
        QTest::newRow("not a URL") << "not a url" << QVariantMap();
        QTest::newRow("empty") << "" << QVariantMap();
    }

    // Every row goes through parsing and flattening together, so a difference in any field or in
    // the route fails the row.
    void deepLinkGrammar() {
        QFETCH(QString, link);
        QFETCH(QVariantMap, expected);
        QCOMPARE(describe(parseVesperlineDeepLink(link)), expected);
    }

    void observeSegments_data() {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("route");
        // The segment is trimmed and lower-cased before lookup: " Alerts-SLOs " becomes
        // "alerts-slos", which maps to AlertsSlos.
        QTest::newRow("trimmed and lower-cased") << " Alerts-SLOs "
                                                 << "AlertsSlos";
        QTest::newRow("triage") << "triage"
                                << "AiTriage";
        QTest::newRow("automation") << "automation"
                                    << "Workflows";
        QTest::newRow("maintenance-windows") << "maintenance-windows"
                                             << "MaintenanceWindows";
        // Segments without a mapping, including the empty one, fall back to Overview.
        QTest::newRow("not linkable: uptime detail") << "uptimedetail"
                                                     << "Overview";
        QTest::newRow("empty") << ""
                               << "Overview";
    }

    void observeSegments() {
        QFETCH(QString, segment);
        QFETCH(QString, route);
        QCOMPARE(observeSegmentToScreen(segment), route);
    }

    void badges_data() {
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("count");
        QTest::addColumn<QVariant>("text"); // invalid: no badge

        // Counts of zero or below give no badge. Incidents show up to 99 and then "99+"; down
        // checks cap at 9 and then show "9+".
        QTest::newRow("incidents: none") << "incidents" << 0 << QVariant();
        QTest::newRow("incidents: negative") << "incidents" << -2 << QVariant();
        QTest::newRow("incidents: 99") << "incidents" << 99 << QVariant(QStringLiteral("99"));
        QTest::newRow("incidents: 100") << "incidents" << 100 << QVariant(QStringLiteral("99+"));
        QTest::newRow("down checks: none") << "down" << 0 << QVariant();
        QTest::newRow("down checks: 9") << "down" << 9 << QVariant(QStringLiteral("9"));
        QTest::newRow("down checks: 10") << "down" << 10 << QVariant(QStringLiteral("9+"));
    }

    void badges() {
        QFETCH(QString, badge);
        QFETCH(int, count);
        QFETCH(QVariant, text);
        // Only rows named "down" use downChecksTabBadge; every other row uses formatNumericBadge.
        const auto shown =
            badge == QLatin1String("down") ? downChecksTabBadge(count) : formatNumericBadge(count);
        // An invalid QVariant stands for no badge, so presence is compared first and the text only
        // when a badge exists.
        QCOMPARE(shown.has_value(), text.isValid());
        if (shown)
            QCOMPARE(*shown, text.toString());
    }

    void actionableIncidentsAndSetupDot() {
        // Acknowledged and resolved incidents are not counted: only the two figures passed in.
        QCOMPARE(formatNumericBadge(actionableIncidentCount(60, 40)),
                 std::optional<QString>(QStringLiteral("99+")));
        // The count for 60 and 40 has to exceed 99 to format as "99+", while 3 and 0 stays 3.
        QCOMPARE(actionableIncidentCount(3, 0), 3);
        // A finished setup shows nothing, and an unfinished one shows a badge whose text is a
        // single space, i.e. a dot without a number.
        QCOMPARE(setupAttentionTabBadge(true), std::nullopt);
        QCOMPARE(setupAttentionTabBadge(false), std::optional<QString>(QStringLiteral(" ")));
    }

    // Only a focused stack whose current index is past its first route hides the header; every
    // missing piece of state leaves it shown.
    void headerRule_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no state yet") << "none" << true;
        QTest::newRow("no tabs") << "no tabs" << true;
        QTest::newRow("tab without a stack") << "home" << true;
        QTest::newRow("stack without routes") << "empty stack" << true;
        QTest::newRow("first route") << "inbox" << true;
        QTest::newRow("deeper route") << "detail" << false;
    }

    void headerRule() {
        QFETCH(QString, situation);
        QFETCH(bool, shown);
        // The base state has Home with no stack, and Incidents focused with [Inbox, Detail] at
        // index 1, so the header is hidden until one situation below changes a single piece of it.
        const NavigationRoute inbox{QStringLiteral("Inbox"), {}};
        const NavigationRoute detail{QStringLiteral("Detail"), {}};
        std::optional<NavigationState> state =
            NavigationState{{TabState{QStringLiteral("Home"), std::nullopt},
                             TabState{QStringLiteral("Incidents"), StackState{{inbox, detail}, 1}}},
                            1};
        if (situation == QLatin1String("none"))
            state.reset();
        else if (situation == QLatin1String("no tabs"))
            state->tabs.clear();
        else if (situation == QLatin1String("home"))
            state->index = 0;
        else if (situation == QLatin1String("empty stack"))
            state->tabs[1].stack = StackState{};
        else if (situation == QLatin1String("inbox"))
            state->tabs[1].stack->index = 0;
        QCOMPARE(shouldShowAppShellHeader(state), shown);
    }

    // Before setReady every request returns false, the defaults Home and Inbox stay in place, and
    // no navigationChanged is emitted.
    void requestsBeforeReadyAreDropped() {
        NavigationModel nav;
        QSignalSpy changes(&nav, &NavigationModel::navigationChanged);
        QVERIFY(!nav.selectTab(incidents));
        QVERIFY(!nav.navigate(incidents, QStringLiteral("Detail")));
        QVERIFY(!nav.navigateObserveScreen(QStringLiteral("Logs")));
        QVERIFY(!nav.push(QStringLiteral("Settings")));
        QCOMPARE(nav.currentTab(), QStringLiteral("Home"));
        QCOMPARE(nav.currentRoute(incidents), QStringLiteral("Inbox"));
        QCOMPARE(changes.count(), 0);

        // Once ready, navigateIncidentsScreen both switches the tab and sets the route in one
        // call.
        nav.setReady(true);
        QVERIFY(nav.navigateIncidentsScreen(QStringLiteral("Detail")));
        QCOMPARE(nav.currentTab(), incidents);
        QCOMPARE(nav.currentRoute(incidents), QStringLiteral("Detail"));
    }

    // The header is visible on the initial Home tab.
    void headerFollowsTheFocusedStack() {
        NavigationModel nav;
        nav.setReady(true);
        QSignalSpy header(&nav, &NavigationModel::appShellHeaderVisibleChanged);
        QVERIFY(nav.appShellHeaderVisible());

        QVERIFY(nav.navigate(incidents));
        QVERIFY(nav.appShellHeaderVisible()); // the tab's first route
        QVERIFY(nav.navigateIncidentsScreen(QStringLiteral("Detail")));
        QVERIFY(!nav.appShellHeaderVisible());
        QVERIFY(nav.selectTab(QStringLiteral("OnCall")));
        QVERIFY(nav.appShellHeaderVisible()); // a tab without a stack
        QVERIFY(nav.selectTab(incidents));
        QVERIFY(!nav.appShellHeaderVisible()); // the Incidents stack kept its Detail
        QVERIFY(nav.pop());
        QVERIFY(nav.appShellHeaderVisible());
        // Four toggles: hidden at Detail, shown on OnCall, hidden back on Incidents, shown after
        // pop. navigate(incidents) left it visible and emitted nothing.
        QCOMPARE(header.count(), 4);
    }

    // Navigating to a route already in the stack pops back to it instead of pushing a duplicate:
    // Detail, Logs, then Detail again leaves two routes.
    void navigateReturnsToARouteAlreadyInTheStack() {
        NavigationModel nav;
        nav.setReady(true);
        QSignalSpy stacks(&nav, &NavigationModel::stackChanged);
        QVERIFY(nav.navigateIncidentsScreen(QStringLiteral("Detail")));
        QVERIFY(nav.push(QStringLiteral("Logs"), {{QStringLiteral("q"), 1}}));
        QVERIFY(nav.navigateIncidentsScreen(QStringLiteral("Detail")));
        QCOMPARE(nav.stackRoutes(incidents).size(), 2);
        QCOMPARE(nav.currentRoute(incidents), QStringLiteral("Detail"));
        QVERIFY(!nav.navigateIncidentsScreen(QStringLiteral("Detail"))); // already there: no change
        // Three stackChanged: Detail pushed, Logs pushed, and the return to Detail; the no-op call
        // adds none. The first signal argument is the tab name.
        QCOMPARE(stacks.count(), 3);
        QCOMPARE(stacks.last().first().toString(), incidents);

        // push refuses a route the focused stack does not own, pop refuses at the first route, and
        // navigate refuses an unknown tab.
        QVERIFY(!nav.push(QStringLiteral("Billing"))); // not a route of the Incidents stack
        QVERIFY(nav.popToRoot());
        QVERIFY(!nav.pop()); // nothing below the first route
        QVERIFY(!nav.navigate(QStringLiteral("Nowhere")));
    }

    // Only the keys a screen accepts survive. Logs and Traces keep env and service,
    // IncidentAnalytics keeps none, and "other" is always dropped.
    void observeScreensTakeOnlyTheirParameters_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QVariantMap>("params");
        const QVariantMap env{{QStringLiteral("env"), QStringLiteral("prod")},
                              {QStringLiteral("service"), QStringLiteral("api")}};
        QTest::newRow("Logs") << "Logs" << true << env;
        QTest::newRow("Traces") << "Traces" << true << env;
        QTest::newRow("IncidentAnalytics") << "IncidentAnalytics" << true << QVariantMap();
        QTest::newRow("UptimeDetail is not linkable") << "UptimeDetail" << false << QVariantMap();
        QTest::newRow("unknown route") << "Bogus" << false << QVariantMap();
    }

    void observeScreensTakeOnlyTheirParameters() {
        QFETCH(QString, route);
        QFETCH(bool, opens);
        QFETCH(QVariantMap, params);
        NavigationModel nav;
        nav.setReady(true);
        const QVariantMap offered{{QStringLiteral("env"), QStringLiteral("prod")},
                                  {QStringLiteral("service"), QStringLiteral("api")},
                                  {QStringLiteral("other"), QStringLiteral("x")}};
        QCOMPARE(nav.navigateObserveScreen(route, offered), opens);
        // A refused screen leaves the tab on Home, the Observe stack on Overview, and its params
        // empty.
        QCOMPARE(nav.currentTab(), opens ? observeTab : QStringLiteral("Home"));
        QCOMPARE(nav.currentRoute(observeTab), opens ? route : QStringLiteral("Overview"));
        QCOMPARE(nav.currentParams(observeTab), params);
    }

    void resetRestartsEveryStack() {
        NavigationModel nav;
        nav.setReady(true);
        QVERIFY(nav.navigateObserveScreen(QStringLiteral("Metrics")));
        // Pushes Web on the You tab with title and uri params, which currentParams must return
        // unchanged.
        QVERIFY(nav.navigate(QStringLiteral("You"), QStringLiteral("Web"),
                             {{QStringLiteral("title"), QStringLiteral("Status")},
                              {QStringLiteral("uri"), QStringLiteral("https://status.example")}}));
        QCOMPARE(nav.currentParams(QStringLiteral("You")).value(QStringLiteral("uri")).toString(),
                 QStringLiteral("https://status.example"));
        // The focused You stack is past its first route, so the header is hidden before the reset.
        QVERIFY(!nav.appShellHeaderVisible());

        QSignalSpy stacks(&nav, &NavigationModel::stackChanged);
        QSignalSpy ready(&nav, &NavigationModel::readyChanged);
        // reset clears readiness (one readyChanged) and emits stackChanged twice, after the two
        // stacks above were moved off their first route.
        nav.reset();
        QVERIFY(!nav.isReady());
        QCOMPARE(ready.count(), 1);
        QCOMPARE(stacks.count(), 2);
        QCOMPARE(nav.currentTab(), QStringLiteral("Home"));
        QCOMPARE(nav.currentRoute(observeTab), QStringLiteral("Overview"));
        // The You stack is back to its single first route and its params are gone with the pushed
        // route.
        QCOMPARE(nav.stackRoutes(QStringLiteral("You")).size(), 1);
        QVERIFY(nav.appShellHeaderVisible());
        // Requests are refused again until setReady(true) is called after the reset.
        QVERIFY(!nav.selectTab(observeTab)); // gone until it is ready again
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this source
// file.
TOLLVANE_TEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
