// The client over HTTPS against the in-process sandbox serving a certificate of a throwaway
// authority. The client's transport trusts the authorities of the process's TLS configuration and
// nothing else: a sign-in and /v1/me succeed when the test authority is trusted, and fail as a
// transport error, before any request reaches the service, when it is not or when the certificate
// names another host.

#include <test_main.h>

#include "test_certificates.h"
#include <await_task.h>

#include <api_config.h>
#include <client_errors.h>
#include <vesperline_on_call_client.h>
#include <vesperline_sandbox/sandbox.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtTest>

#include <memory>

using namespace tollvane::client;

namespace {

enum class Trust { TestAuthority, OtherAuthority, SystemOnly };
enum class Server { Loopback, LocalhostOnly };

} // namespace

Q_DECLARE_METATYPE(Trust)
Q_DECLARE_METATYPE(Server)

class TestClientHttps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void roundTrip_data();
    void roundTrip();

private:
    void trust(Trust which);
    QString baseUrl(Server server, const QString& host) const;
    // Control calls to the sandbox (reset, request log) with the test authority trusted.
    QJsonValue control(Server server, const QByteArray& method, const QString& path);

    TestCertificates m_pki;
    QSslConfiguration m_systemDefault;
    QSslCertificate m_testAuthority;
    QSslCertificate m_otherAuthority;
    std::unique_ptr<vsandbox::Sandbox> m_loopback;
    std::unique_ptr<vsandbox::Sandbox> m_localhostOnly;
    int m_loopbackPort = 0;
    int m_localhostOnlyPort = 0;
};

void TestClientHttps::initTestCase() {
    QVERIFY2(m_pki.problem().isEmpty(), qPrintable(m_pki.problem()));
    QVERIFY(QSslSocket::supportsSsl());
    m_systemDefault = QSslConfiguration::defaultConfiguration();

    m_testAuthority = m_pki.makeAuthority(QStringLiteral("test-ca"));
    m_otherAuthority = m_pki.makeAuthority(QStringLiteral("other-ca"));
    const auto loopback =
        m_pki.issueServer(QStringLiteral("test-ca"), QStringLiteral("loopback"),
                          {QStringLiteral("IP:127.0.0.1"), QStringLiteral("DNS:localhost")});
    // Valid for localhost, but not for its address.
    const auto localhostOnly = m_pki.issueServer(QStringLiteral("test-ca"), QStringLiteral("localhost-only"),
                                                 {QStringLiteral("DNS:localhost")});

    vsandbox::Options options;
    options.tlsCert = loopback.certFile.toStdString();
    options.tlsKey = loopback.keyFile.toStdString();
    m_loopback = std::make_unique<vsandbox::Sandbox>(options);
    m_loopbackPort = m_loopback->start();
    QVERIFY(QString::fromStdString(m_loopback->baseUrl()).startsWith(QLatin1String("https://127.0.0.1:")));

    options.tlsCert = localhostOnly.certFile.toStdString();
    options.tlsKey = localhostOnly.keyFile.toStdString();
    m_localhostOnly = std::make_unique<vsandbox::Sandbox>(options);
    m_localhostOnlyPort = m_localhostOnly->start();
}

void TestClientHttps::cleanup() {
    QSslConfiguration::setDefaultConfiguration(m_systemDefault);
}

void TestClientHttps::cleanupTestCase() {
    m_loopback.reset();
    m_localhostOnly.reset();
}

void TestClientHttps::trust(Trust which) {
    QSslConfiguration configuration = m_systemDefault;
    switch (which) {
    case Trust::TestAuthority:
        configuration.setCaCertificates({m_testAuthority});
        break;
    case Trust::OtherAuthority:
        configuration.setCaCertificates({m_otherAuthority});
        break;
    case Trust::SystemOnly:
        break;
    }
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QString TestClientHttps::baseUrl(Server server, const QString& host) const {
    const int port = server == Server::Loopback ? m_loopbackPort : m_localhostOnlyPort;
    return QStringLiteral("https://%1:%2").arg(host).arg(port);
}

QJsonValue TestClientHttps::control(Server server, const QByteArray& method, const QString& path) {
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    trust(Trust::TestAuthority);
    // A name each server's certificate holds.
    VesperlineOnCallClient controlClient(baseUrl(
        server, server == Server::Loopback ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost")));
    RequestOptions options(method);
    const std::optional<QJsonValue> body = awaitTask(controlClient.request(path, options));
    QSslConfiguration::setDefaultConfiguration(before);
    return body.value_or(QJsonValue());
}

void TestClientHttps::roundTrip_data() {
    QTest::addColumn<Trust>("trust");
    QTest::addColumn<Server>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("test authority trusted, IP address")
        << Trust::TestAuthority << Server::Loopback << "127.0.0.1" << true;
    QTest::newRow("test authority trusted, host name")
        << Trust::TestAuthority << Server::Loopback << "localhost" << true;
    QTest::newRow("only the system authorities")
        << Trust::SystemOnly << Server::Loopback << "127.0.0.1" << false;
    QTest::newRow("another authority trusted")
        << Trust::OtherAuthority << Server::Loopback << "127.0.0.1" << false;
    QTest::newRow("certificate does not name the address")
        << Trust::TestAuthority << Server::LocalhostOnly << "127.0.0.1" << false;
}

void TestClientHttps::roundTrip() {
    QFETCH(Trust, trust);
    QFETCH(Server, server);
    QFETCH(QString, host);
    QFETCH(bool, succeeds);

    control(server, "DELETE", QStringLiteral("/__sandbox/requests"));
    this->trust(trust);
    const QString base = baseUrl(server, host);
    VesperlineOnCallClient client(base);

    if (succeeds) {
        const AuthOutcome outcome = awaitTask(client.signInWithPassword(
            QStringLiteral("responder@acme.example"), QStringLiteral("correct-horse-battery")));
        QCOMPARE(outcome.status, QStringLiteral("signed_in"));
        QVERIFY(outcome.sessionToken && !outcome.sessionToken->isEmpty());
        client.setSession(*outcome.sessionToken, QStringLiteral("org_acme_prod"));
        const AccountRecord account = awaitTask(client.getMe());
        QStringList slugs;
        for (const WorkspaceMembership& membership : account.orgs) {
            slugs.append(membership.slug);
        }
        QVERIFY2(slugs.contains(QStringLiteral("acme-prod")), qPrintable(slugs.join(',')));

        const QJsonArray log = control(server, "GET", QStringLiteral("/__sandbox/requests")).toArray();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0)["method"].toString(), QStringLiteral("POST"));
        QCOMPARE(log.at(0)["path"].toString(), QStringLiteral("/v1/auth/login"));
        QCOMPARE(log.at(1)["method"].toString(), QStringLiteral("GET"));
        QCOMPARE(log.at(1)["path"].toString(), QStringLiteral("/v1/me"));
        QString authorization;
        for (const QJsonValue& header : log.at(1)["headers"].toArray()) {
            if (header.toArray().at(0).toString().compare(QLatin1String("authorization"),
                                                          Qt::CaseInsensitive) == 0) {
                authorization = header.toArray().at(1).toString();
            }
        }
        QVERIFY(authorization == QStringLiteral("Bearer ") + *outcome.sessionToken);
        return;
    }

    try {
        awaitTask(client.signInWithPassword(QStringLiteral("responder@acme.example"),
                                            QStringLiteral("correct-horse-battery")));
        QFAIL("the sign-in succeeded over an untrusted connection");
    } catch (const TransportError& error) {
        // A refused certificate is told apart from an unreachable service: behind an intercepting
        // proxy the responder must see why.
        QCOMPARE(error.kind(), TransportError::Kind::Tls);
        QVERIFY2(!error.message().contains(QLatin1String("correct-horse-battery")),
                 qPrintable(error.message()));
        const QString line = formatApiConnectionError(error, base);
        QVERIFY2(line.startsWith(QStringLiteral("The secure connection to %1:%2 was refused: ")
                                     .arg(host)
                                     .arg(QUrl(base).port())),
                 qPrintable(line));
        QVERIFY2(
            line.endsWith(QLatin1String("A proxy or security software may be intercepting the connection.")),
            qPrintable(line));
    }
    // Nothing reached the service: the password never left over the untrusted connection.
    QCOMPARE(control(server, "GET", QStringLiteral("/__sandbox/requests")).toArray().size(), 0);
}

TOLLVANE_TEST_GUILESS_MAIN(TestClientHttps)
#include "tst_client_https.moc"
