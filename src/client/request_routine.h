#pragma once

#include "service_transport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tollvane::client {

// What an operation hands to the request routine besides its path.
//
// Note on the argument structs of the operations (this one, the *Input / *Request / *Options
// records): each declares its default constructor, so none is an aggregate. g++ 12 destroys an
// aggregate-initialised temporary twice when it appears in a co_await expression inside a
// coroutine (`co_await client.listIncidents({})` freed the same string twice); with a declared
// constructor the same call is an ordinary constructor call and is safe. Fill them field by field.
struct RequestOptions {
    RequestOptions() = default;
    explicit RequestOptions(QByteArray verb, std::optional<QJsonValue> json = std::nullopt)
        : method(std::move(verb))
        , body(std::move(json)) {}

    QByteArray method = "GET";
    std::optional<QJsonValue> body; // written as JSON text; absent sends no body at all
    HeaderList headers;             // sent after Content-Type and User-Agent
};

// The client's single request routine, as the operation families see it. Yields the decoded body
// (an empty object when the body is not JSON), or nullopt for 204.
class RequestRoutine {
public:
    virtual ~RequestRoutine() = default;
    virtual QCoro::Task<std::optional<QJsonValue>> request(QString path, RequestOptions options = {}) = 0;

protected:
    // Helpers for the operations. Both are coroutines and take everything by value.
    QCoro::Task<QJsonObject> requestObject(QString path, RequestOptions options = {});
    QCoro::Task<> requestVoid(QString path, RequestOptions options = {});

    static RequestOptions post(std::optional<QJsonValue> body = std::nullopt);
    static RequestOptions put(QJsonValue body);
    static RequestOptions patch(QJsonValue body);
    static RequestOptions del();
};

} // namespace tollvane::client
