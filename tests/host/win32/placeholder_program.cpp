// Stands in for the program in the installer's payload: writes its arguments, one a line (UTF-8),
// to the file named by TOLLVANE_PLACEHOLDER_REPORT.
#include "win32_text.h"

#include <windows.h>

#include <fstream>

using namespace tollvane::host::win32;

int main() {
    wchar_t report[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"TOLLVANE_PLACEHOLDER_REPORT", report, MAX_PATH) == 0)
        return 0;
    std::ofstream out(report, std::ios::binary);
    for (const std::wstring& argument : commandLineArguments())
        out << toUtf8(argument) << '\n';
    return 0;
}
