// Single instance on Windows: the Qt face of win32/win32_single_instance.h (a named mutex marks the
// primary; its hidden message-only window receives later starts' command lines as WM_COPYDATA).
#include "single_instance.h"

#include "win32_single_instance.h"

#include <string_view>

namespace tollvane::host {

namespace {

class WindowsSingleInstance final : public SingleInstance {
public:
    explicit WindowsSingleInstance(const QString& identifier) : m_instance(identifier.toStdWString()) {}

    Role start(const SecondStart& start) override {
        const QByteArray payload = encodeSecondStart(start);
        const win32::ForwardResult result = m_instance.start(
            std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())),
            [this](std::string_view received) {
                const QByteArray bytes(received.data(), static_cast<qsizetype>(received.size()));
                emit secondStarted(decodeSecondStart(bytes));
            });
        if (!result.problem.empty())
            qWarning("%s", result.problem.c_str());
        switch (result.role) {
        case win32::Role::Primary:
            return Role::Primary;
        case win32::Role::Forwarded:
            return Role::Forwarded;
        case win32::Role::Unreachable:
            break;
        }
        return Role::Unreachable;
    }

private:
    win32::SingleInstance m_instance;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::create(const QString& identifier) {
    return std::make_unique<WindowsSingleInstance>(identifier);
}

} // namespace tollvane::host
