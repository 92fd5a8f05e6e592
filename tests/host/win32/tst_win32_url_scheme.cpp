// The link scheme's registration: the values the installer writes, and the check that finds what
// is missing or different, in a private registry root.
#include "check.h"
#include "registry_root.h"
#include "win32_url_scheme.h"

#include <shellapi.h>

#include <functional>

using namespace tollvane::host::win32;

namespace {
// The non-ASCII letter in the path checks registration and quoting beyond ASCII.
const std::wstring EXECUTABLE = L"C:\\Users\\R\u00e9sa\\AppData\\Local\\Programs\\Tollvane\\tollvane.exe";
}

TEST_CASE(theRegistrationOpensLinksWithTheProgram) {
    const std::vector<RegistryString> values = urlSchemeRegistration(EXECUTABLE);
    // The order matters: the differences case refers to these values by index.
    REQUIRE(values.size() == 3);
    CHECK_EQ(values[0].key, L"Software\\Classes\\vesperline");
    CHECK_EQ(values[0].name, L"");
    CHECK_EQ(values[0].data, L"URL:Vesperline");
    CHECK_EQ(values[1].key, L"Software\\Classes\\vesperline");
    // An empty "URL Protocol" value is what marks the key as a URL scheme to the shell.
    CHECK_EQ(values[1].name, L"URL Protocol");
    CHECK_EQ(values[1].data, L"");
    CHECK_EQ(values[2].key, L"Software\\Classes\\vesperline\\shell\\open\\command");
    CHECK_EQ(values[2].name, L"");
    CHECK_EQ(values[2].data, L"\"" + EXECUTABLE + L"\" \"%1\"");
}

TEST_CASE(theOpenCommandGivesTheLinkAsOneArgument) {
    for (const std::wstring link : {L"vesperline://incident/alert/1", L"vesperline://x/a b?c=d&e"}) {
        check::Row row(tollvane::host::win32::toUtf8(link));
        std::wstring command = openCommand(EXECUTABLE);
        // Substitutes the link for "%1" by hand, as the shell does when it opens one.
        command.replace(command.find(L"%1"), 2, link);
        int count = 0;
        // Split as the program would split its command line; the second link holds a space and
        // '&', so the quotes around "%1" are what keep it one argument.
        LPWSTR* arguments = CommandLineToArgvW(command.c_str(), &count);
        REQUIRE(arguments != nullptr);
        CHECK_EQ(count, 2);
        if (count == 2) {
            CHECK_EQ(std::wstring(arguments[0]), EXECUTABLE);
            CHECK_EQ(std::wstring(arguments[1]), link);
        }
        // The array from CommandLineToArgvW is freed with LocalFree.
        LocalFree(arguments);
    }
}

TEST_CASE(differencesNameWhatIsMissingOrElse) {
    const testing::RegistryRoot root;
    REQUIRE(root.key() != nullptr);
    const std::vector<RegistryString> expected = urlSchemeRegistration(EXECUTABLE);
    // `&& written` is evaluated after `setString`, so one failed write does not stop the rest; an
    // empty name means the key's default value, passed as nullptr.
    const auto writeAll = [&] {
        bool written = true;
        for (const RegistryString& value : expected)
            written =
                root.setString(value.key, value.name.empty() ? nullptr : value.name.c_str(), value.data) &&
                written;
        return written;
    };
    struct State {
        const char* name;
        std::function<bool()> write;
        std::vector<std::size_t> different; // indexes into `expected`
    };
    const std::vector<State> states = {
        {"all written", writeAll, {}},
        {"nothing", [] { return true; }, {0, 1, 2}},
        {"another program's command",
         [&] {
             // Everything written, then the open command replaced with one for another program.
             return writeAll() && root.setString(expected[2].key, nullptr, openCommand(L"C:\\other.exe"));
         },
         {2}},
        {"no URL Protocol value",
         [&] {
             return writeAll() &&
                    RegDeleteKeyValueW(root.key(), expected[1].key.c_str(), L"URL Protocol") == ERROR_SUCCESS;
         },
         {1}},
        {"a number for the description",
         [&] { return writeAll() && root.setDword(expected[0].key, nullptr, 1); },
         {0}},
    };
    for (const State& state : states) {
        check::Row row(state.name);
        // Clearing first keeps one state's values from leaking into the next.
        root.clear();
        REQUIRE(state.write());
        const std::vector<RegistryString> differences = registrationDifferences(root.key(), expected);
        // The CHECK reports a count mismatch before the REQUIRE ends the row, and the loop indexes
        // only when the counts agree, in the order of `expected`.
        CHECK_EQ(differences.size(), state.different.size());
        REQUIRE(differences.size() == state.different.size());
        for (std::size_t i = 0; i < differences.size(); ++i) {
            CHECK_EQ(differences[i].key, expected[state.different[i]].key);
            CHECK_EQ(differences[i].name, expected[state.different[i]].name);
        }
    }
}

TEST_MAIN
