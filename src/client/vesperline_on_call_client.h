#pragma once

#include "account_operations.h"
#include "api_config.h"
#include "client_errors.h"
#include "incident_operations.h"
#include "observability_operations.h"
#include "on_call_operations.h"
#include "request_routine.h"
#include "service_transport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollvane::client {

// The one object through which the program talks to the service's REST interface. It holds the
// session credentials and performs every request through request(), which fixes the wire
// conventions: URL joining, header order, JSON bodies, 204, and the mapping of failures to
// ServiceError / SessionUnauthorizedError / TransportError. The operations of the four families
// come from the base classes; each is a coroutine that never catches.
//
// Lifetime: a request in flight when the client is destroyed resumes its caller with a
// TransportError (the default transport aborts its replies); it never touches the dead client.
class VesperlineOnCallClient final : public IncidentOperations,
                                     public OnCallOperations,
                                     public AccountOperations,
                                     public ObservabilityOperations {
    struct State;
    // Shared with the coroutines in flight, which may outlive the client. Declared before the
    // public onUnauthorized reference, which binds into it.
    std::shared_ptr<State> m_state;

public:
    // Defaults: the production API origin, the Qt Network transport, "VesperlineOnCall/1.0".
    explicit VesperlineOnCallClient(QString baseUrl = QString::fromLatin1(kProductionApiOrigin),
                                    std::shared_ptr<ServiceTransport> transport = nullptr,
                                    QString userAgent = QString::fromLatin1(kDefaultUserAgent));
    ~VesperlineOnCallClient() override;

    VesperlineOnCallClient(const VesperlineOnCallClient&) = delete;
    VesperlineOnCallClient& operator=(const VesperlineOnCallClient&) = delete;

    // Sets the bearer token (nullopt or empty signs the client out) and keeps the selected workspace.
    void setSession(std::optional<QString> token);
    // Sets the bearer token and the selected workspace; (nullopt, nullopt) clears both.
    void setSession(std::optional<QString> token, std::optional<QString> orgId);
    void setOrgId(std::optional<QString> orgId);
    std::optional<QString> getOrgId() const;
    bool hasSession() const;

    // Called (synchronously) on a 401 while no session validation is in flight. Assign directly
    // (client.onUnauthorized = [...] {...}) or through setOnUnauthorized; an empty function removes it.
    std::function<void()>& onUnauthorized;
    void setOnUnauthorized(std::function<void()> callback);

    QString baseUrl() const { return m_baseUrl; }
    QString userAgent() const { return m_userAgent; }
    int suppressUnauthorizedCount() const;

    QCoro::Task<std::optional<QJsonValue>> request(QString path, RequestOptions options = {}) override;

    // True unless the service definitely answers 401 to /v1/me. Never fails; without a token it
    // yields false without a request. onUnauthorized is not called while it runs.
    QCoro::Task<bool> validateSession();

private:
    QString m_baseUrl;
    QString m_userAgent;
    // Declared last: destroyed first, so aborted requests resume while the rest is still intact.
    std::shared_ptr<ServiceTransport> m_transport;
};

} // namespace tollvane::client
