/*
 * Tests role checks and the rules for links that leave the app. These cover which role names are
 * read-only or may manage billing, and which hosts count as local development consoles. They also
 * cover which console URLs are trusted under release or development options, and how the console
 * base URL is picked from build, runtime and config values. Console paths must be sanitized and
 * turned into session URLs, and outside links are filtered before they reach the system opener.
 * Runtime and config base URLs and the opener are set through global setters, so cleanup restores
 * them after every test function.
 */
#include <test_main.h>

#include "external_url.h"
#include "link_trust.h"
#include "roles.h"

#include <QTest>

using namespace tollvane::core;

namespace {

// An invalid QVariant, which the tables use for "absent", becomes nullopt, and any other value
// becomes its string. This lets a data row express a missing value.
std::optional<QString> optionalText(const QVariant& value) {
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// This is the reverse of optionalText: nullopt becomes an invalid QVariant, so optional results
// compare directly against table values.
QVariant fromOptional(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

const QString console = productionConsoleOrigin();
// Release options admit no local hosts and development options admit them. Neither adds extra
// hosts, so only the console host and local addresses are in play.
const ConsoleTrustOptions releaseTrust{.allowLocal = false, .extraHosts = {}};
const ConsoleTrustOptions developmentTrust{.allowLocal = true, .extraHosts = {}};

} // namespace

class TestLinkTrust : public QObject {
    Q_OBJECT

private slots:
    // QTest calls cleanup after each test function. It clears both base URLs and installs an
    // opener that reports failure, so state set by one test cannot affect the next.
    void cleanup() {
        setRuntimeConsoleBaseUrl(std::nullopt);
        setConfigConsoleBaseUrl(std::nullopt);
        setSystemUrlOpener([](const QUrl&) { return false; });
    }

    // The rows show that the role is trimmed and compared without regard to case. "  Viewer ",
    // "READ", an absent role and a blank role are all read-only. "responder" is neither read-only
    // nor billing. "Admin" and "owner" may manage billing.
    void roles_data() {
        QTest::addColumn<QVariant>("role"); // invalid: absent
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("billing");
        QTest::newRow("Viewer with spaces") << QVariant(QStringLiteral("  Viewer ")) << true << false;
        QTest::newRow("READ") << QVariant(QStringLiteral("READ")) << true << false;
        QTest::newRow("absent") << QVariant() << true << false;
        QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << true << false;
        QTest::newRow("responder") << QVariant(QStringLiteral("responder")) << false << false;
        QTest::newRow("Admin") << QVariant(QStringLiteral("Admin")) << false << true;
        QTest::newRow("owner") << QVariant(QStringLiteral("owner")) << false << true;
    }

    void roles() {
        QFETCH(QVariant, role);
        QFETCH(bool, readOnly);
        QFETCH(bool, billing);
        QCOMPARE(isReadOnlyRole(optionalText(role)), readOnly);
        QCOMPARE(canManageBilling(optionalText(role)), billing);
    }

    // Local hosts are loopback, 10.x, 192.168.x, 172.16–172.31 and localhost in any case.
    // Non-local hosts include the edges just outside 172.16–31, an octet above 255, and the short
    // form 127.1. Also non-local are a lookalike starting with "localhost", a five-digit first
    // part and the empty string.
    void devConsoleHosts_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        for (const char* host :
             {"127.0.0.1", "10.1.2.3", "192.168.0.5", "172.31.255.255", "172.16.0.1", "LOCALHOST"})
            QTest::newRow(host) << QString::fromLatin1(host) << true;
        for (const char* host : {"172.32.0.1", "172.15.0.1", "256.1.1.1", "127.1", "192.169.0.1", "11.0.0.1",
                                 "1270.0.0.1", "localhost.evil.example", ""})
            QTest::newRow(host) << QString::fromLatin1(host) << false;
    }

    void devConsoleHosts() {
        QFETCH(QString, host);
        QFETCH(bool, local);
        QCOMPARE(isDevConsoleHost(host), local);
    }

    // In release, only https to the console host is trusted, on any port and in any letter case.
    // User info before the host, or the host used as a prefix of another name, is refused. Local
    // addresses pass only under development options, over http or https, and never with
    // credentials or another scheme.
    void trustedConsoleUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("inRelease");
        QTest::addColumn<bool>("inDevelopment");
        const QString host = consoleHost();
        QTest::newRow("console host") << console << true << true;
        QTest::newRow("console host, any port, capitals")
            << QStringLiteral("https://%1:8443/x").arg(host.toUpper()) << true << true;
        QTest::newRow("console host over http") << QStringLiteral("http://%1").arg(host) << false << false;
        QTest::newRow("user name in front of the console host")
            << QStringLiteral("https://attacker@%1/").arg(host) << false << false;
        QTest::newRow("console host as a prefix")
            << QStringLiteral("https://%1.evil.example").arg(host) << false << false;
        QTest::newRow("loopback over http") << "http://127.0.0.1:4200" << false << true;
        QTest::newRow("private address over https") << "https://192.168.1.20" << false << true;
        QTest::newRow("loopback with a password") << "http://u:p@127.0.0.1:4200" << false << false;
        QTest::newRow("loopback over ftp") << "ftp://127.0.0.1" << false << false;
        QTest::newRow("not a URL") << "console" << false << false;
    }

    void trustedConsoleUrls() {
        QFETCH(QString, url);
        QFETCH(bool, inRelease);
        QFETCH(bool, inDevelopment);
        QCOMPARE(isTrustedConsoleUrl(url, releaseTrust), inRelease);
        QCOMPARE(isTrustedConsoleUrl(url, developmentTrust), inDevelopment);
    }

    // Extra hosts match without regard to case but only over https. They are trusted only by
    // options that list them, so release options still refuse the same URL.
    void extraHostsAreTrustedOverHttpsOnly() {
        const ConsoleTrustOptions trust{.allowLocal = false,
                                        .extraHosts = {QStringLiteral("eu.console.example")}};
        QVERIFY(isTrustedConsoleUrl(QStringLiteral("https://EU.console.example/a"), trust));
        QVERIFY(!isTrustedConsoleUrl(QStringLiteral("http://eu.console.example/a"), trust));
        QVERIFY(!isTrustedConsoleUrl(QStringLiteral("https://eu.console.example/a"), releaseTrust));
    }

    // Absent or blank input gives no value. Accepted input is trimmed and loses its trailing
    // slashes, so " <console>/app// " becomes "<console>/app". An untrusted origin is refused.
    void acceptedConsoleBaseUrls_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("accepted");
        QTest::newRow("absent") << QVariant() << QVariant();
        QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << QVariant();
        QTest::newRow("trimmed, slashes removed") << QVariant(QStringLiteral(" %1/app// ").arg(console))
                                                  << QVariant(console + QStringLiteral("/app"));
        QTest::newRow("untrusted") << QVariant(QStringLiteral("https://evil.example")) << QVariant();
    }

    void acceptedConsoleBaseUrls() {
        QFETCH(QVariant, value);
        QFETCH(QVariant, accepted);
        QCOMPARE(fromOptional(acceptConsoleBaseUrl(optionalText(value), releaseTrust)), accepted);
    }

    // The rows show the order of precedence. A configured build origin wins even over a runtime
    // value. Otherwise, a trusted runtime value is used without its trailing slash, then the
    // config value. After that comes the development console when in development, else the
    // production origin. A configured local origin is refused under release options and falls
    // through to production.
    void consoleBaseUrlCandidates_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QVariant>("runtime");
        QTest::addColumn<QVariant>("appConfig");
        QTest::addColumn<bool>("development");
        QTest::addColumn<QString>("expected");
        const QString other = QStringLiteral("https://%1:8443").arg(consoleHost());
        const QString dev = QStringLiteral("http://127.0.0.1:4200");
        QTest::newRow("the build's origin comes first")
            << console << QVariant(other) << QVariant() << true << console;
        QTest::newRow("runtime value")
            << "" << QVariant(other + QLatin1Char('/')) << QVariant() << false << other;
        QTest::newRow("untrusted runtime value is skipped")
            << "" << QVariant(QStringLiteral("https://evil.example")) << QVariant(other) << false << other;
        QTest::newRow("development console last") << "" << QVariant() << QVariant() << true << dev;
        QTest::newRow("production origin in a release build")
            << "" << QVariant() << QVariant() << false << console;
        QTest::newRow("local build origin refused in a release build")
            << dev << QVariant() << QVariant() << false << console;
    }

    void consoleBaseUrlCandidates() {
        QFETCH(QString, configured);
        QFETCH(QVariant, runtime);
        QFETCH(QVariant, appConfig);
        QFETCH(bool, development);
        QFETCH(QString, expected);
        setRuntimeConsoleBaseUrl(optionalText(runtime));
        setConfigConsoleBaseUrl(optionalText(appConfig));
        // The development flag reaches the resolver twice, inside the origins and through the
        // choice of trust options, and the rows keep the two consistent.
        const ConsoleOrigins origins{.configured = configured,
                                     .production = console,
                                     .devConsole = QStringLiteral("http://127.0.0.1:4200"),
                                     .development = development};
        QCOMPARE(resolveVesperlineConsoleBaseUrl(origins, development ? developmentTrust : releaseTrust),
                 expected);
    }

    // The runtime value is trimmed and loses its trailing slash. " / " therefore cleans to nothing
    // and is stored as no value at all.
    void runtimeConsoleBaseUrlIsCleaned() {
        setRuntimeConsoleBaseUrl(QStringLiteral("  https://c.example/ "));
        QCOMPARE(getRuntimeConsoleBaseUrl(), std::optional<QString>(QStringLiteral("https://c.example")));
        setRuntimeConsoleBaseUrl(QStringLiteral(" / "));
        QCOMPARE(getRuntimeConsoleBaseUrl(), std::nullopt);
    }

    // Safe paths are trimmed, get a leading slash if missing, and keep their query and fragment.
    // Refused inputs include any double slash, an encoded slash or backslash, a literal backslash,
    // and anything with a scheme. Blank input and an embedded NUL are refused too. A double slash
    // inside the query is refused as well.
    void consolePaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariant>("safe");
        QTest::newRow("relative gets a slash")
            << "settings/billing" << QVariant(QStringLiteral("/settings/billing"));
        QTest::newRow("root") << " / " << QVariant(QStringLiteral("/"));
        QTest::newRow("query and fragment pass")
            << "/incidents?tab=logs#top" << QVariant(QStringLiteral("/incidents?tab=logs#top"));
        for (const char* unsafe : {"//evil", "/a//b", "/a%2Fb", "/a%5cb", "file:x", "https:/x", "/a\\b", "",
                                   "  ", "javascript:alert(1)", "x?next=//evil"})
            QTest::newRow(unsafe) << QString::fromLatin1(unsafe) << QVariant();
        QTest::newRow("NUL") << QStringLiteral("/a") + QChar(0) << QVariant();
    }

    void consolePaths() {
        QFETCH(QString, path);
        QFETCH(QVariant, safe);
        QCOMPARE(fromOptional(safeConsolePath(path)), safe);
    }

    // The path replaces the base's path, and the path's own fragment is dropped. mobileOrg is set
    // form-encoded (space to "+", "&" to "%26"), replacing an existing value and following the
    // other parameters. The token goes into the fragment as mobileSession, percent-encoded ("+/="
    // to "%2B%2F%3D"). An empty token, an untrusted base or an unsafe path gives no URL.
    void consoleSessionUrls_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QVariant>("orgId");
        QTest::addColumn<QVariant>("url");
        QTest::newRow("billing for a workspace")
            << console << "/settings/billing"
            << "t+k/=n" << QVariant(QStringLiteral("org 1"))
            << QVariant(console +
                        QStringLiteral("/settings/billing?mobileOrg=org+1#mobileSession=t%2Bk%2F%3Dn"));
        QTest::newRow("existing mobileOrg replaced, fragment dropped")
            << console + QStringLiteral("/") << "incidents?mobileOrg=other&tab=1#top"
            << "tok" << QVariant(QStringLiteral("o&x"))
            << QVariant(console + QStringLiteral("/incidents?tab=1&mobileOrg=o%26x#mobileSession=tok"));
        QTest::newRow("path replaces the base's path, no workspace")
            << console + QStringLiteral("/app") << "/onboarding"
            << "tok" << QVariant() << QVariant(console + QStringLiteral("/onboarding#mobileSession=tok"));
        QTest::newRow("no token") << console << "/settings/billing"
                                  << "" << QVariant(QStringLiteral("o")) << QVariant();
        QTest::newRow("untrusted base") << "https://evil.example"
                                        << "/x"
                                        << "tok" << QVariant() << QVariant();
        QTest::newRow("unsafe path") << console << "//evil.example/x"
                                     << "tok" << QVariant() << QVariant();
    }

    void consoleSessionUrls() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, token);
        QFETCH(QVariant, orgId);
        QFETCH(QVariant, url);
        QCOMPARE(fromOptional(consoleSessionUrl(base, path, token, optionalText(orgId), releaseTrust)), url);
    }

    // Only the production console origin on its default port is accepted, and an explicit :443
    // counts as the default. The result keeps path and query, drops the fragment, and turns an
    // empty path into "/". Another host, another port or a relative input gives nothing.
    void consolePathsFromUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QVariant>("path");
        QTest::newRow("path and query, no fragment")
            << console + QStringLiteral("/incidents?x=1#frag") << QVariant(QStringLiteral("/incidents?x=1"));
        QTest::newRow("origin alone") << console << QVariant(QStringLiteral("/"));
        QTest::newRow("explicit default port")
            << console + QStringLiteral(":443/a") << QVariant(QStringLiteral("/a"));
        QTest::newRow("another origin") << "https://evil.example/incidents?x=1" << QVariant();
        QTest::newRow("console host on another port") << console + QStringLiteral(":8443/a") << QVariant();
        QTest::newRow("not a URL") << "/incidents" << QVariant();
    }

    void consolePathsFromUrls() {
        QFETCH(QString, url);
        QFETCH(QVariant, path);
        QCOMPARE(fromOptional(consolePathFromUrl(url)), path);
    }

    // isSafeHttpUrl accepts http or https with a host after trimming. A public page must in
    // addition use https, name one of the listed public or status hosts, and carry no user info.
    void outsideUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("safeHttp");
        QTest::addColumn<bool>("publicPage");
        const QString www = QStringLiteral("https://%1/pricing").arg(publicSiteHosts().at(1));
        QTest::newRow("http with spaces around") << " http://a " << true << false;
        QTest::newRow("public site, www") << www << true << true;
        QTest::newRow("status site") << QStringLiteral("https://%1/").arg(statusSiteHost()) << true << true;
        QTest::newRow("public site over http")
            << QStringLiteral("http://%1/").arg(publicSiteHosts().at(0)) << true << false;
        QTest::newRow("public site with user info")
            << QStringLiteral("https://x@%1/").arg(publicSiteHosts().at(0)) << true << false;
        QTest::newRow("ftp") << "ftp://a" << false << false;
        QTest::newRow("mailto") << "mailto:x" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        QTest::newRow("https without host") << "https:/x" << false << false;
        QTest::newRow("not a url") << "not a url" << false << false;
    }

    void outsideUrls() {
        QFETCH(QString, url);
        QFETCH(bool, safeHttp);
        QFETCH(bool, publicPage);
        QCOMPARE(isSafeHttpUrl(url), safeHttp);
        QCOMPARE(isPublicVesperlinePage(url), publicPage);
    }

    // Pages the service names for the browser (sign-in provider, conference bridge).
    void serviceLinks_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("development");
        QTest::newRow("https") << "https://idp.example/authorize?x=1" << true << true;
        QTest::newRow("http: the sandbox only") << "http://127.0.0.1:8787/sso/authorize" << false << true;
        QTest::newRow("http elsewhere") << "http://meet.example/room" << false << true;
        QTest::newRow("user info") << "https://user:pw@meet.example/room" << false << false;
        QTest::newRow("other scheme") << "javascript:alert(1)" << false << false;
        QTest::newRow("file") << "file:///etc/passwd" << false << false;
        QTest::newRow("not absolute") << "/sso/authorize" << false << false;
    }
    void serviceLinks() {
        QFETCH(QString, url);
        QFETCH(bool, release);
        QFETCH(bool, development);
        QCOMPARE(isServiceLinkAllowed(url, false), release);
        QCOMPARE(isServiceLinkAllowed(url, true), development);
    }

    // The recording opener shows that non-web schemes never reach it and that the URL it gets is
    // trimmed. It also shows that the result is false whenever the opener declines or throws; the
    // throw does not escape to the test.
    void safeOpenGoesOnlyToTheSystemBrowser() {
        QList<QUrl> opened;
        bool systemAccepts = true;
        setSystemUrlOpener([&](const QUrl& url) {
            opened.append(url);
            return systemAccepts;
        });
        QVERIFY(!safeOpenExternalUrl(QStringLiteral("mailto:x@example.com")));
        QVERIFY(!safeOpenExternalUrl(QStringLiteral("file:///etc/passwd")));
        QVERIFY(opened.isEmpty());

        QVERIFY(safeOpenExternalUrl(QStringLiteral("  https://runbooks.example/db?step=2 ")));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://runbooks.example/db?step=2"))});

        systemAccepts = false;
        QVERIFY(!safeOpenExternalUrl(QStringLiteral("https://runbooks.example/")));
        // The explicit bool return type is needed because the body only throws, which would
        // otherwise make the lambda return void and not fit as an opener.
        setSystemUrlOpener([](const QUrl&) -> bool { throw std::runtime_error("no handler"); });
        QVERIFY(!safeOpenExternalUrl(QStringLiteral("https://runbooks.example/")));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestLinkTrust)
#include "tst_link_trust.moc"
