#pragma once

#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tollvane::host {

// Fixed when the program is built and read once at start.
struct AppConfig {
    QString productName;
    QString version;
    QString identifier;
    QString mainWindowLabel;
    QUrl mainWindowPage;
    QString mainWindowTitle;
    QSize mainWindowSize;
    QSize mainWindowMinimumSize;
    QString windowIconPath;
};

// Builds the configuration and checks that the page and the window icon are compiled in.
// Throws std::runtime_error when something the window needs is missing.
AppConfig buildAppConfig();

inline constexpr unsigned CONFIG_THREAD_STACK_BYTES = 8u * 1024u * 1024u;
inline constexpr char CONFIG_THREAD_FAILED[] = "unable to create thread with 8MiB stack";
inline constexpr int CONFIG_BUILD_FAILED_STATUS = 101;

enum class ConfigThreadResult { Built, ThreadFailed, BuildFailed };

// Runs `build` on its own thread with an 8 MiB stack and waits for it.
ConfigThreadResult runOnConfigThread(const std::function<void()>& build,
                                     unsigned stackBytes = CONFIG_THREAD_STACK_BYTES);

} // namespace tollvane::host
