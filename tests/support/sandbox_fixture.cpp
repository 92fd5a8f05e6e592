/*
 * Implements the sandbox fixture and the helpers that read its request log. The constructor starts
 * the in-process sandbox and builds two clients on its base URL: one with a mobile user agent for
 * the code under test, and a bare one used only for control calls under /__sandbox/.
 * resetAndSignIn runs before each row: it reseeds, issues a session through the control client,
 * hands it to the test client and clears the log. The free functions filter, locate and compare
 * log entries, each a JSON object with method, path, query, body text and a headers array of
 * name/value pairs.
 */
#include <sandbox_fixture.h>

#include <api_config.h>

#include <QStringList>

namespace sandbox_fixture {

using tollvane::client::RequestOptions;

SandboxFixture::SandboxFixture() {
    // The sandbox must be running before its base URL is read, since both clients are built on
    // that URL.
    m_sandbox.start();
    m_baseUrl = QString::fromStdString(m_sandbox.baseUrl());
    m_client = std::make_unique<Client>(m_baseUrl, nullptr, tollvane::client::buildMobileUserAgent());
    m_control = std::make_unique<Client>(m_baseUrl);
}

QJsonValue SandboxFixture::control(const QByteArray& method, const QString& path,
                                   std::optional<QJsonObject> body) {
    RequestOptions options(method);
    if (body) {
        options.body = *body;
    }
    // When the request yields no value, a null QJsonValue comes back, so callers' toObject or
    // toArray give empty containers; a failed task rethrows through awaitTask.
    return awaitTask(m_control->request(path, options)).value_or(QJsonValue());
}

// Gives an empty string when the response carries no sessionToken field.
QString SandboxFixture::issueSession(const char* email) {
    return control("POST", QStringLiteral("/__sandbox/sessions"),
                   QJsonObject{{"email", QString::fromUtf8(email)}})
        .toObject()
        .value("sessionToken")
        .toString();
}

void SandboxFixture::resetAndSignIn(const char* email, const char* orgId) {
    // Order matters: reset first, then issue the session, and clear the log last, so only requests
    // made after sign-in remain in it.
    control("POST", QStringLiteral("/__sandbox/reset"),
            QJsonObject{{"seed", "demo"}, {"keepSessions", true}});
    m_token = issueSession(email);
    m_client->setSession(m_token, QString::fromUtf8(orgId));
    // Clears any unauthorized callback, so none runs when a request is rejected during the row.
    m_client->onUnauthorized = nullptr;
    control("DELETE", QStringLiteral("/__sandbox/requests"));
}

QJsonArray SandboxFixture::requestLog() {
    return control("GET", QStringLiteral("/__sandbox/requests")).toArray();
}

// Method and path must match exactly and case-sensitively; the separate query field is not
// compared.
QList<QJsonObject> requestsTo(const QJsonArray& log, const QString& method, const QString& path) {
    QList<QJsonObject> out;
    for (const auto& value : log) {
        const QJsonObject entry = value.toObject();
        if (entry.value("method").toString() == method && entry.value("path").toString() == path)
            out.append(entry);
    }
    return out;
}

// Every method other than exactly "GET" counts as a write.
QList<QJsonObject> writes(const QJsonArray& log) {
    QList<QJsonObject> out;
    for (const auto& value : log)
        if (value.toObject().value("method").toString() != QLatin1String("GET"))
            out.append(value.toObject());
    return out;
}

// Searching from `from` lets a test check order: find one call, then search again from its index
// plus one for the next.
int indexOfRequest(const QJsonArray& log, const QString& method, const QString& path, int from) {
    for (int i = from; i < log.size(); ++i) {
        const QJsonObject entry = log.at(i).toObject();
        if (entry.value("method").toString() == method && entry.value("path").toString() == path)
            return i;
    }
    return -1;
}

QJsonObject bodyOf(const QJsonValue& entry) {
    // A missing or non-JSON body parses to a null document, whose object() is empty, so such
    // entries give {}.
    return QJsonDocument::fromJson(entry.toObject().value("body").toString().toUtf8()).object();
}

QString compareRequest(const QJsonObject& logged, const QByteArray& method, const QByteArray& path,
                       const QByteArray& query, const QByteArray& body, const QString& token,
                       const QString& orgId) {
    QStringList problems;
    auto check = [&](const QString& what, const QString& got, const QString& want) {
        if (got != want) {
            problems.append(QStringLiteral("%1: got \"%2\", want \"%3\"").arg(what, got, want));
        }
    };
    check(QStringLiteral("method"), logged.value("method").toString(), QString::fromUtf8(method));
    check(QStringLiteral("path"), logged.value("path").toString(), QString::fromUtf8(path));
    check(QStringLiteral("query"), logged.value("query").toString(), QString::fromUtf8(query));

    const QString sentBody = logged.value("body").toString();
    if (body.isEmpty()) {
        check(QStringLiteral("body"), sentBody, QString());
    } else {
        // Bodies are compared as parsed JSON, so key order and spacing don't matter: want
        // {"a":1,"b":2} matches sent {"b": 2, "a": 1}. On a mismatch the report shows the raw sent
        // text against the compact expected form.
        const QJsonDocument want = QJsonDocument::fromJson(body);
        const QJsonDocument got = QJsonDocument::fromJson(sentBody.toUtf8());
        if (want.isNull()) {
            problems.append(QStringLiteral("expected body is not JSON: %1").arg(QString::fromUtf8(body)));
        } else if (got != want) {
            check(QStringLiteral("body"), sentBody, QString::fromUtf8(want.toJson(QJsonDocument::Compact)));
        }
    }

    // Our headers: in this order, next to each other, with these values.
    const QStringList ours{"content-type", "user-agent", "authorization", "x-vesperline-org"};
    QStringList names;
    QStringList values;
    QList<qsizetype> positions;
    const QJsonArray headers = logged.value("headers").toArray();
    for (qsizetype i = 0; i < headers.size(); ++i) {
        // Names are lowered before matching, so Content-Type and content-type are the same; other
        // headers are skipped, but their positions still count for adjacency.
        const QString name = headers.at(i).toArray().at(0).toString().toLower();
        if (ours.contains(name)) {
            names.append(name);
            values.append(headers.at(i).toArray().at(1).toString());
            positions.append(i);
        }
    }
    check(QStringLiteral("header order"), names.join(','), ours.join(','));
    // Positions 2,3,4,5 give 5-2 == 4-1 and pass; 2,3,5,6 give 4 != 3 and fail, as any other
    // header between ours would.
    if (!positions.isEmpty() && positions.last() - positions.first() != positions.size() - 1) {
        problems.append(QStringLiteral("our headers are not next to each other"));
    }
    // Values are checked only when all four names came in the expected order, since the indexes
    // below assume that layout.
    if (names == ours) {
        check(QStringLiteral("Content-Type"), values.at(0), QStringLiteral("application/json"));
        check(QStringLiteral("User-Agent"), values.at(1), QStringLiteral("VesperlineOnCall/1.1.1 (web)"));
        // The token is masked, so the report shows "Bearer <token>" when it matched and the raw
        // value otherwise.
        check(QStringLiteral("Authorization"),
              values.at(2) == "Bearer " + token ? "Bearer <token>" : values.at(2),
              QStringLiteral("Bearer <token>"));
        check(QStringLiteral("X-Vesperline-Org"), values.at(3), orgId);
    }
    return problems.join(QStringLiteral("; "));
}

} // namespace sandbox_fixture
