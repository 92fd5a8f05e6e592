#include "login_item_host.h"

#include "win32_login_item.h"

#include <QCoreApplication>
#include <QDir>

namespace tollvane::host {

namespace {

// The Run value under HKCU naming this program.
class RunKeyLoginItem final : public core::LoginItem {
public:
    bool isEnabled() const override { return win32::readRunEntry().has_value(); }
    bool setEnabled(bool enabled) override {
        if (!enabled)
            return win32::removeRunEntry();
        const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
        return win32::writeRunEntry(program.toStdWString());
    }
};

} // namespace

std::unique_ptr<core::LoginItem> createLoginItem(const QString&) {
    return std::make_unique<RunKeyLoginItem>();
}

} // namespace tollvane::host
