#pragma once

// A client signed in to an in-process sandbox, reset before every test row, with access to the
// sandbox's request log.

#include <await_task.h>

#include <vesperline_on_call_client.h>
#include <vesperline_sandbox/sandbox.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace sandbox_fixture {

using Client = tollvane::client::VesperlineOnCallClient;

inline constexpr char kResponder[] = "responder@acme.example";
inline constexpr char kProdOrg[] = "org_acme_prod";

// One row of an operation table: runs the operation (and any follow-up calls) and returns a
// description of what was wrong with the result, empty when it was right.
struct OpCase {
    std::function<QString(Client&)> run;
};

template <class Call, class Check> OpCase expect(Call call, Check check) {
    return OpCase{[call, check](Client& client) -> QString { return check(awaitTask(call(client))); }};
}

template <class Call> OpCase done(Call call) {
    return OpCase{[call](Client& client) -> QString {
        awaitTask(call(client));
        return {};
    }};
}

inline QString ensure(bool ok, const char* what) {
    return ok ? QString() : QString::fromUtf8(what);
}

class SandboxFixture {
public:
    SandboxFixture();

    // Resets the sandbox (keeping issued sessions), signs a fresh session in and clears the log.
    void resetAndSignIn(const char* email = kResponder, const char* orgId = kProdOrg);

    Client& client() { return *m_client; }
    QString baseUrl() const { return m_baseUrl; }
    QString token() const { return m_token; }

    // A control call (no credentials); yields the decoded body.
    QJsonValue control(const QByteArray& method, const QString& path,
                       std::optional<QJsonObject> body = std::nullopt);
    QString issueSession(const char* email);
    // The /v1/ requests the sandbox received since the last reset, oldest first.
    QJsonArray requestLog();

private:
    vsandbox::Sandbox m_sandbox;
    QString m_baseUrl;
    QString m_token;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<Client> m_control;
};

// The logged requests with this method and path, oldest first.
QList<QJsonObject> requestsTo(const QJsonArray& log, const QString& method, const QString& path);
// The logged requests other than GET (the writes), oldest first.
QList<QJsonObject> writes(const QJsonArray& log);
// The index of the first logged request with this method and path at or after `from`; -1 if none.
int indexOfRequest(const QJsonArray& log, const QString& method, const QString& path, int from = 0);
// The JSON body of a logged request (an empty object when it has none).
QJsonObject bodyOf(const QJsonValue& entry);

// Compares one logged request with what the row expects; empty when it matches. `body` is the
// expected JSON text, or empty for a request without a body.
QString compareRequest(const QJsonObject& logged, const QByteArray& method, const QByteArray& path,
                       const QByteArray& query, const QByteArray& body, const QString& token,
                       const QString& orgId);

} // namespace sandbox_fixture

Q_DECLARE_METATYPE(sandbox_fixture::OpCase)
