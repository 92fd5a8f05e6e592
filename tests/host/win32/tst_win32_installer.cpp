// The installer, run silently for the current user, and its uninstaller: the files, the start-menu
// entry, the link scheme's registration (checked against urlSchemeRegistration()) and the
// uninstall entry, then all of it gone again. It installs for real, so it runs only under Wine.
#include "check.h"
#include "process.h"
#include "win32_url_scheme.h"

#include <shellapi.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>

using namespace tollvane::host::win32;
using testing::Child;

namespace {

const wchar_t UNINSTALL_KEY[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\app.tollvane.oncall";

std::wstring installer() {
    return testing::executableFolder() + L"tollvane-setup.exe";
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool keyExists(const wchar_t* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

std::wstring readString(const wchar_t* key, const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

std::wstring startMenuEntry() {
    PWSTR programs = nullptr;
    std::wstring entry;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &programs)))
        entry = std::wstring(programs) + L"\\Tollvane.lnk";
    CoTaskMemFree(programs);
    return entry;
}

std::string readFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_CASE(installThenUninstallForTheCurrentUser) {
    if (!testing::underWine())
        check::skip("installs for the current user: runs only under Wine");
    REQUIRE(exists(installer()));
    const std::wstring scratch = testing::makeTemporaryFolder(L"tollvane installer");
    const std::wstring folder = scratch + L"\\Program Files \u00e9";
    const std::wstring program = folder + L"\\tollvane.exe";

    // NSIS takes the folder as the last argument, unquoted, spaces and all.
    Child install = Child::fromCommandLine(testing::quoteArgument(installer()) + L" /S /D=" + folder);
    REQUIRE(install.started());
    CHECK_EQ(install.waitForExit(60000), std::optional<DWORD>(0));

    CHECK(exists(program));
    CHECK(exists(folder + L"\\Uninstall.exe"));
    CHECK(exists(startMenuEntry()));
    for (const RegistryString& missing :
         registrationDifferences(HKEY_CURRENT_USER, urlSchemeRegistration(program)))
        check::fail(__FILE__, __LINE__,
                    "not registered: " + check::show(missing.key) + " " + check::show(missing.name) + " = " +
                        check::show(missing.data));
    CHECK_EQ(readString(UNINSTALL_KEY, L"DisplayName"), L"Tollvane");
    CHECK_EQ(readString(UNINSTALL_KEY, L"UninstallString"), L"\"" + folder + L"\\Uninstall.exe\"");

    // The registered command, with a link in place of %1, starts the installed program with it.
    std::wstring command = readString(L"Software\\Classes\\vesperline\\shell\\open\\command", nullptr);
    const std::size_t placeholder = command.find(L"%1");
    REQUIRE(placeholder != std::wstring::npos);
    const std::wstring link = L"vesperline://incident/alert/inc_7";
    command.replace(placeholder, 2, link);
    const std::wstring report = scratch + L"\\arguments.txt";
    {
        int count = 0;
        LPWSTR* arguments = CommandLineToArgvW(command.c_str(), &count);
        REQUIRE(arguments != nullptr && count >= 1);
        std::vector<std::wstring> split(arguments, arguments + count);
        LocalFree(arguments);
        Child opened(split, {}, {{L"TOLLVANE_PLACEHOLDER_REPORT", report}});
        REQUIRE(opened.started());
        CHECK_EQ(opened.waitForExit(), std::optional<DWORD>(0));
    }
    CHECK_EQ(readFile(report), toUtf8(program) + "\n" + toUtf8(link) + "\n");

    // The uninstaller runs from a copy of itself in the temporary folder, so its start returns at once.
    Child uninstall({folder + L"\\Uninstall.exe", L"/S"});
    CHECK_EQ(uninstall.waitForExit(), std::optional<DWORD>(0));
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (exists(folder) && GetTickCount64() < deadline)
        Sleep(100);
    CHECK(!exists(folder));
    CHECK(!exists(startMenuEntry()));
    CHECK(!keyExists(L"Software\\Classes\\vesperline"));
    CHECK(!keyExists(UNINSTALL_KEY));

    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\vesperline");
    RegDeleteTreeW(HKEY_CURRENT_USER, UNINSTALL_KEY);
    testing::removeTree(scratch);
}

TEST_MAIN
