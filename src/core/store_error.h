#pragma once

#include <QString>
#include <stdexcept>

namespace tollvane::core {

// A local store could not complete an operation (unavailable, refused, or an invalid key).
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Keys are letters, digits, ".", "-" and "_", and never empty.
bool isValidStoreKey(const QString& key);

} // namespace tollvane::core
