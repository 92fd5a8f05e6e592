#include "wire_format.h"

#include "client_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <cmath>

namespace tollvane::client {

QString encodeUriComponent(const QString& text) {
    // toPercentEncoding leaves letters, digits and "-._~" alone; the exclude set adds the rest of
    // the component-safe characters.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}

QString pathSegment(const QString& value) {
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String("..")) {
        throw InvalidRequestError(QStringLiteral("Invalid identifier in request path"));
    }
    return encodeUriComponent(value);
}

QueryString& QueryString::add(const char* key, const QString& value) {
    if (!value.isEmpty()) {
        m_items.append({QString::fromLatin1(key), value});
    }
    return *this;
}

QueryString& QueryString::add(const char* key, const std::optional<QString>& value) {
    return value ? add(key, *value) : *this;
}

QueryString& QueryString::addNonZero(const char* key, qint64 value) {
    return value != 0 ? addNumber(key, value) : *this;
}

QueryString& QueryString::addNumber(const char* key, qint64 value) {
    m_items.append({QString::fromLatin1(key), QString::number(value)});
    return *this;
}

QString QueryString::toString() const {
    QString out;
    for (const auto& [key, value] : m_items) {
        out += out.isEmpty() ? QLatin1Char('?') : QLatin1Char('&');
        out += encodeUriComponent(key) + QLatin1Char('=') + encodeUriComponent(value);
    }
    return out;
}

QString withQuery(const QString& path, const QueryString& query) {
    return path + query.toString();
}

QString trimTrailingSlashes(QString url) {
    while (url.endsWith(QLatin1Char('/'))) {
        url.chop(1);
    }
    return url;
}

QByteArray toJsonText(const QJsonValue& value) {
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    // A scalar: wrap it, write it, unwrap it.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

QJsonValue parseJsonBody(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        return QJsonObject{};
    }
    if (document.isArray()) {
        return document.array();
    }
    return document.object();
}

std::optional<QJsonValue> readJsonBody(const QByteArray& body) {
    if (body.trimmed().isEmpty()) {
        return QJsonObject{};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        return std::nullopt;
    }
    if (document.isArray()) {
        return document.array();
    }
    if (document.isObject()) {
        return document.object();
    }
    return std::nullopt;
}

QString numberText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    if (value == std::floor(value) && std::fabs(value) < 1e18) {
        return QString::number(static_cast<qint64>(value));
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace tollvane::client
