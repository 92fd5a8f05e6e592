#pragma once

// Declarative JSON mapping for the client's records. A record lists its fields once, as
// (JSON name, member) pairs; readRecord and writeRecord walk that list. Reading never fails: a
// missing member, null or a value of the wrong type leaves the member at its default. Records with
// a `raw` member keep the whole object they were read from, and writing starts from it, so fields
// this program does not know travel back unchanged.

#include "wire_format.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <concepts>
#include <initializer_list>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>

namespace tollvane::client::json {

// A JSON number converted to an integer: fraction dropped, clamped to the type's range, NaN gives 0.
template <std::integral I> I toIntegral(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<I>::min())) {
        return std::numeric_limits<I>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<I>::max())) {
        return std::numeric_limits<I>::max();
    }
    return static_cast<I>(truncated);
}

// Script-style truthiness: false, 0, NaN, "", null and a missing value are false; everything else
// (objects and arrays included, even empty ones) is true.
bool isTruthy(const QJsonValue& value);

// Text of a string or number (decimal form); nullopt for every other type.
std::optional<QString> textOf(const QJsonValue& value);

// The first of the given members that is present and not null, else undefined.
QJsonValue firstPresent(const QJsonObject& object, std::initializer_list<const char*> keys);

template <class T>
concept JsonRecord = requires(const QJsonObject& object, const T& record) {
    { T::fromJson(object) } -> std::same_as<T>;
    { record.toJson() } -> std::same_as<QJsonObject>;
};

template <class T> struct Codec;

template <> struct Codec<QString> {
    static bool accepts(const QJsonValue& v) { return v.isString() || v.isDouble(); }
    static QString read(const QJsonValue& v) { return textOf(v).value_or(QString()); }
    static QJsonValue write(const QString& s) { return s; }
};

template <> struct Codec<bool> {
    static bool accepts(const QJsonValue& v) { return v.isBool(); }
    static bool read(const QJsonValue& v) { return v.toBool(); }
    static QJsonValue write(bool b) { return b; }
};

template <std::integral I>
requires(!std::same_as<I, bool>) struct Codec<I> {
    static bool accepts(const QJsonValue& v) { return v.isDouble(); }
    static I read(const QJsonValue& v) { return toIntegral<I>(v.toDouble()); }
    static QJsonValue write(I i) { return static_cast<qint64>(i); }
};

template <> struct Codec<double> {
    static bool accepts(const QJsonValue& v) { return v.isDouble(); }
    static double read(const QJsonValue& v) { return v.toDouble(); }
    static QJsonValue write(double d) { return d; }
};

template <> struct Codec<QJsonObject> {
    static bool accepts(const QJsonValue& v) { return v.isObject(); }
    static QJsonObject read(const QJsonValue& v) { return v.toObject(); }
    static QJsonValue write(const QJsonObject& o) { return o; }
};

template <> struct Codec<QJsonArray> {
    static bool accepts(const QJsonValue& v) { return v.isArray(); }
    static QJsonArray read(const QJsonValue& v) { return v.toArray(); }
    static QJsonValue write(const QJsonArray& a) { return a; }
};

template <JsonRecord T> struct Codec<T> {
    static bool accepts(const QJsonValue& v) { return v.isObject(); }
    static T read(const QJsonValue& v) { return T::fromJson(v.toObject()); }
    static QJsonValue write(const T& t) { return t.toJson(); }
};

// Lists keep the elements of the right type and skip the others.
template <class T> struct Codec<QList<T>> {
    static bool accepts(const QJsonValue& v) { return v.isArray(); }
    static QList<T> read(const QJsonValue& v) {
        QList<T> out;
        const QJsonArray array = v.toArray();
        for (const QJsonValue& element : array) {
            if (Codec<T>::accepts(element)) {
                out.append(Codec<T>::read(element));
            }
        }
        return out;
    }
    static QJsonValue write(const QList<T>& list) {
        QJsonArray array;
        for (const T& element : list) {
            array.append(Codec<T>::write(element));
        }
        return array;
    }
};

// Optional members: missing, null or of the wrong type read as nullopt; nullopt is left out when
// writing.
template <class T> struct Codec<std::optional<T>> {
    static bool accepts(const QJsonValue&) { return true; }
    static std::optional<T> read(const QJsonValue& v) {
        if (Codec<T>::accepts(v)) {
            return Codec<T>::read(v);
        }
        return std::nullopt;
    }
    static QJsonValue write(const std::optional<T>& t) {
        return t ? Codec<T>::write(*t) : QJsonValue(QJsonValue::Undefined);
    }
};

template <class R, class M> struct Field {
    const char* name;
    M R::*member;
};

template <class R, class M> constexpr Field<R, M> field(const char* name, M R::*member) {
    return {name, member};
}

template <class T>
concept HasRaw = requires(T t) {
    { t.raw } -> std::convertible_to<QJsonObject>;
};

template <class T> T read(const QJsonValue& value, T fallback = T{}) {
    return Codec<T>::accepts(value) ? Codec<T>::read(value) : fallback;
}

template <class R, class... Fs> R readRecord(const QJsonObject& object, const std::tuple<Fs...>& fields) {
    R record{};
    if constexpr (HasRaw<R>) {
        record.raw = object;
    }
    std::apply(
        [&](const auto&... f) {
            ((record.*(f.member) = read(object.value(QLatin1String(f.name)), record.*(f.member))), ...);
        },
        fields);
    return record;
}

template <class R, class... Fs> QJsonObject writeRecord(const R& record, const std::tuple<Fs...>& fields) {
    QJsonObject object;
    if constexpr (HasRaw<R>) {
        object = record.raw;
    }
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    using M = std::remove_cvref_t<decltype(record.*(f.member))>;
                    const QJsonValue value = Codec<M>::write(record.*(f.member));
                    if (value.isUndefined()) {
                        object.remove(QLatin1String(f.name));
                    } else {
                        object.insert(QLatin1String(f.name), value);
                    }
                }(),
                ...);
        },
        fields);
    return object;
}

// A list of records from an array member of a body: missing or not an array gives an empty list.
template <class T> QList<T> listOf(const QJsonObject& body, const char* key) {
    return read<QList<T>>(body.value(QLatin1String(key)));
}

} // namespace tollvane::client::json

// Declares fromJson/toJson for a record whose fields are listed with TOLLVANE_JSON_FIELDS.
#define TOLLVANE_JSON_RECORD(Type)                                                                           \
    static Type fromJson(const QJsonObject& object);                                                         \
    QJsonObject toJson() const;

// Defines them from a field list: TOLLVANE_JSON_FIELDS(Type, field("a", &Type::a), ...)
#define TOLLVANE_JSON_FIELDS(Type, ...)                                                                      \
    Type Type::fromJson(const QJsonObject& object) {                                                         \
        using namespace ::tollvane::client::json;                                                            \
        return readRecord<Type>(object, std::make_tuple(__VA_ARGS__));                                       \
    }                                                                                                        \
    QJsonObject Type::toJson() const {                                                                       \
        using namespace ::tollvane::client::json;                                                            \
        return writeRecord(*this, std::make_tuple(__VA_ARGS__));                                             \
    }
