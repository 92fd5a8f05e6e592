#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tollvane::client {

// Percent-encodes text as one URI component: every byte of its UTF-8 form other than ASCII letters,
// digits and - _ . ! ~ * ' ( ) is escaped.
QString encodeUriComponent(const QString& text);

// One path segment taken from data. Besides the component encoding, a segment that is empty, "." or
// ".." is refused with InvalidRequestError: it would address a different resource.
QString pathSegment(const QString& value);

// Builds a query string in the order the values are added; each value is percent-encoded as a URI
// component. Absent and empty values are skipped, so only present values are sent.
class QueryString {
public:
    QueryString& add(const char* key, const QString& value);
    QueryString& add(const char* key, const std::optional<QString>& value);
    // Integers are written in decimal; zero counts as absent.
    QueryString& addNonZero(const char* key, qint64 value);
    // Always writes the number, zero included.
    QueryString& addNumber(const char* key, qint64 value);

    // "" when empty, else "?k=v&k2=v2".
    QString toString() const;

private:
    QList<QPair<QString, QString>> m_items;
};

// The path with its query appended.
QString withQuery(const QString& path, const QueryString& query);

// Removes every trailing "/".
QString trimTrailingSlashes(QString url);

// Compact JSON text of an object or array (other values are written as their JSON text).
QByteArray toJsonText(const QJsonValue& value);

// The response body as JSON; empty or unreadable text gives an empty object.
QJsonValue parseJsonBody(const QByteArray& body);

// The body of a successful answer: an empty body (blank text) is an empty object; text that is not
// a JSON object or array (cut off, an HTML page) is nullopt, which the client reports as a failure
// instead of handing an empty answer to a caller that would take it for "nothing there".
std::optional<QJsonValue> readJsonBody(const QByteArray& body);

// Decimal text of a JSON number the way a script engine prints it: integers without a fraction,
// everything else in the shortest round-trip form.
QString numberText(double value);

} // namespace tollvane::client
