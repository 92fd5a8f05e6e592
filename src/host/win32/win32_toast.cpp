/*
 * Builds the XML and activation arguments of Windows toasts and registers the program's app id for
 * them. toastXml percent-encodes the key and tag of each activation through toastArguments, and
 * parseToastArguments reverses that encoding when an activation comes back. Percent-encoding keeps
 * & and = inside values from splitting the arguments. XML escaping then makes the whole argument
 * string legal inside an attribute.
 */
#include "win32_toast.h"

namespace tollvane::host::win32 {

namespace {

bool unreserved(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'_' || c == L'.' || c == L'~' || c == L':' || c == L'/';
}

// Percent-encodes UTF-16 code units above ASCII as %uXXXX (decoded the same way below).
std::wstring percentEncode(const std::wstring& text) {
    static const wchar_t hex[] = L"0123456789ABCDEF";
    std::wstring out;
    for (const wchar_t c : text) {
        if (unreserved(c)) {
            out += c;
        } else if (c < 0x80) {
            out += L'%';
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            out += L"%u";
            // Writes four hex digits from the top nibble down. For example, é (U+00E9) gives
            // %u00E9, and a surrogate pair becomes two such groups.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        }
    }
    return out;
}

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

bool percentDecode(const std::wstring& text, std::wstring& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') {
            out += text[i];
            continue;
        }
        // A 'u' right after '%' selects the four-digit form. This cannot be confused with the
        // two-digit form, because 'u' is never a hex digit.
        const bool wide = i + 1 < text.size() && text[i + 1] == L'u';
        const size_t digits = wide ? 4 : 2;
        const size_t start = i + (wide ? 2 : 1);
        // A truncated escape, such as a trailing %4, rejects the whole string.
        if (start + digits > text.size())
            return false;
        unsigned value = 0;
        for (size_t d = 0; d < digits; ++d) {
            const int v = hexValue(text[start + d]);
            if (v < 0)
                return false;
            value = value * 16 + unsigned(v);
        }
        out += wchar_t(value);
        // Moves i onto the last digit so the loop's ++i continues past the escape. For a %u escape
        // found at i=3, start is 5 and i becomes 8.
        i = start + digits - 1;
    }
    return true;
}

} // namespace

std::wstring escapeXml(const std::wstring& text) {
    std::wstring out;
    for (const wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::wstring toastArguments(const std::wstring& actionKey, const std::wstring& tag) {
    return L"action=" + percentEncode(actionKey) + L"&tag=" + percentEncode(tag);
}

bool parseToastArguments(const std::wstring& arguments, std::wstring& actionKey, std::wstring& tag) {
    const std::wstring actionPrefix = L"action=";
    const size_t separator = arguments.find(L"&tag=");
    // find returns the first '&tag='. That sequence cannot appear inside an encoded key, because
    // '&' and '=' are always encoded.
    if (arguments.rfind(actionPrefix, 0) != 0 || separator == std::wstring::npos)
        return false;
    return percentDecode(arguments.substr(actionPrefix.size(), separator - actionPrefix.size()), actionKey) &&
           percentDecode(arguments.substr(separator + 5), tag);
}

std::wstring toastXml(const ToastContent& content) {
    // The toast body itself activates with an empty action key and the content's tag.
    std::wstring xml = L"<toast launch=\"" + escapeXml(toastArguments(L"", content.tag)) + L"\"";
    if (content.critical)
        xml += L" scenario=\"reminder\"";
    xml += L"><visual><binding template=\"ToastGeneric\"><text>" + escapeXml(content.title) + L"</text>";
    if (!content.body.empty())
        xml += L"<text>" + escapeXml(content.body) + L"</text>";
    xml += L"</binding></visual>";
    // A reminder toast needs a button to be dismissed by; the system offers its own "Dismiss".
    if (!content.buttons.empty() || content.critical) {
        xml += L"<actions>";
        for (const auto& button : content.buttons) {
            // Each button's arguments are percent-encoded and then XML-escaped. A key a&b
            // therefore appears in the XML as action=a%26b&amp;tag=…
            xml += L"<action content=\"" + escapeXml(button.label) + L"\" arguments=\"" +
                   escapeXml(toastArguments(button.key, content.tag)) + L"\" activationType=\"foreground\"/>";
        }
        if (content.critical)
            xml += L"<action content=\"\" arguments=\"dismiss\" activationType=\"system\"/>";
        xml += L"</actions>";
    }
    xml += content.critical ? L"<audio src=\"ms-winsoundevent:Notification.Reminder\"/>"
                            : L"<audio src=\"ms-winsoundevent:Notification.Default\"/>";
    xml += L"</toast>";
    return xml;
}

bool registerToastAppId(const std::wstring& appId, const std::wstring& displayName,
                        const std::wstring& iconPath, HKEY root) {
    const std::wstring key = std::wstring(APP_USER_MODEL_KEY) + appId;
    // Each value is written with its terminating NUL counted in bytes. RegSetKeyValueW creates the
    // key when it is missing.
    const auto set = [&](const wchar_t* name, const std::wstring& value) {
        return RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    };
    // The icon is optional: an empty path writes only DisplayName. A failed DisplayName write
    // skips the icon entirely.
    return set(L"DisplayName", displayName) && (iconPath.empty() || set(L"IconUri", iconPath));
}

} // namespace tollvane::host::win32
