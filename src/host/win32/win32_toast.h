#pragma once

// The XML of a Windows toast notification with action buttons, built from plain text: every text
// and argument is escaped, so an incident's own text can never add markup or actions.
#include <windows.h>

#include <string>
#include <vector>

namespace tollvane::host::win32 {

struct ToastButton {
    std::wstring key;   // sent back as the button's argument
    std::wstring label; // shown on the button
};

struct ToastContent {
    std::wstring title;
    std::wstring body;
    std::wstring tag; // echoed in every activation's arguments
    std::vector<ToastButton> buttons;
    bool critical = false; // stays on screen until dismissed, with the reminder sound
};

// Text escaped for an XML attribute or element (&, <, >, ", ').
std::wstring escapeXml(const std::wstring& text);

// The activation arguments of the toast body (empty key) or of a button: "action=<key>&tag=<tag>",
// each value percent-encoded.
std::wstring toastArguments(const std::wstring& actionKey, const std::wstring& tag);

// Reads arguments written by toastArguments back; false for anything else.
bool parseToastArguments(const std::wstring& arguments, std::wstring& actionKey, std::wstring& tag);

// The toast's XML document (ToastGeneric template).
std::wstring toastXml(const ToastContent& content);

// Where an unpackaged program names itself for toasts, below the user's registry root.
inline constexpr wchar_t APP_USER_MODEL_KEY[] = L"Software\\Classes\\AppUserModelId\\";

// Registers `appId` (DisplayName, IconUri) so the system shows toasts of this program under its name
// and icon; false when the registry refused.
bool registerToastAppId(const std::wstring& appId, const std::wstring& displayName,
                        const std::wstring& iconPath, HKEY root = HKEY_CURRENT_USER);

} // namespace tollvane::host::win32
