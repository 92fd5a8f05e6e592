#include "request_routine.h"

namespace tollvane::client {

QCoro::Task<QJsonObject> RequestRoutine::requestObject(QString path, RequestOptions options) {
    const std::optional<QJsonValue> body = co_await request(std::move(path), std::move(options));
    co_return body ? body->toObject() : QJsonObject{};
}

QCoro::Task<> RequestRoutine::requestVoid(QString path, RequestOptions options) {
    co_await request(std::move(path), std::move(options));
}

RequestOptions RequestRoutine::post(std::optional<QJsonValue> body) {
    return RequestOptions("POST", std::move(body));
}

RequestOptions RequestRoutine::put(QJsonValue body) {
    return RequestOptions("PUT", std::move(body));
}

RequestOptions RequestRoutine::patch(QJsonValue body) {
    return RequestOptions("PATCH", std::move(body));
}

RequestOptions RequestRoutine::del() {
    return RequestOptions("DELETE");
}

} // namespace tollvane::client
