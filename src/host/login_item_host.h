#pragma once

#include "login_item.h"

#include <QString>
#include <memory>

namespace tollvane::host {

// This program as a login item for the current user: on Linux an XDG autostart entry
// (<config>/autostart/<id>.desktop), on Windows the Run value under HKCU (win32/win32_login_item.h).
std::unique_ptr<core::LoginItem> createLoginItem(const QString& desktopFileId);

#ifndef Q_OS_WIN
// The autostart entry in `autostartDir` that starts `program`.
class XdgLoginItem final : public core::LoginItem {
public:
    XdgLoginItem(QString autostartDir, const QString& desktopFileId, QString program);
    QString filePath() const { return m_filePath; }
    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

private:
    QString m_dir;
    QString m_filePath;
    QString m_program;
};

// The text of the autostart entry for `program` (its path quoted as desktop entries quote).
QString autostartEntry(const QString& program);
#endif

} // namespace tollvane::host
