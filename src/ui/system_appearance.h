#pragma once

#include <QObject>

namespace tollvane::ui {

enum class ColorScheme { Unknown, Light, Dark };

// What the desktop says about colours and motion. Platform implementations live with the host.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ColorScheme colorScheme() const = 0;
    virtual bool reducedMotion() const = 0;

signals:
    void changed();
};

// Fixed answers: the default before the host installs the platform's, and the tests' stand-in.
class FixedSystemAppearance final : public SystemAppearance {
    Q_OBJECT
public:
    explicit FixedSystemAppearance(ColorScheme scheme = ColorScheme::Unknown, bool reducedMotion = false,
                                   QObject* parent = nullptr)
        : SystemAppearance(parent)
        , m_scheme(scheme)
        , m_reducedMotion(reducedMotion) {}
    ColorScheme colorScheme() const override { return m_scheme; }
    bool reducedMotion() const override { return m_reducedMotion; }
    void set(ColorScheme scheme, bool reducedMotion) {
        m_scheme = scheme;
        m_reducedMotion = reducedMotion;
        emit changed();
    }

private:
    ColorScheme m_scheme;
    bool m_reducedMotion;
};

} // namespace tollvane::ui
