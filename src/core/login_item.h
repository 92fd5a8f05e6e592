#pragma once

#include <QString>

namespace tollvane::core {

// Starting the program when the user signs in to the computer (an autostart entry on Linux, the
// Run key on Windows). Failures are reported as false and leave the previous state.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    virtual bool setEnabled(bool enabled) = 0;
};

} // namespace tollvane::core
