/*
 * Implements one shared main() for an executable that holds several Qt Test classes. Each test
 * file's static initialiser calls registerTest, which files the class's factory and application
 * kind under its source file's base name. main then picks the class named by the first argument,
 * builds the matching application object and runs that class with Qt Test on the remaining
 * arguments.
 */
#include "test_main.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tollvane::testing {
namespace {

struct Registration {
    TestApplication application;
    TestFactory make;
};

// Filled by the test files' static initialisers, before main().
std::map<std::string, Registration>& registry() {
    // A function-local static is built on first use, so it exists no matter in which order the
    // files' static initialisers run.
    static std::map<std::string, Registration> tests;
    return tests;
}

int runTest(const std::string& name, const Registration& test, int argc, char** argv) {
    QCoreApplication::setApplicationName(QString::fromStdString(name));
    const std::unique_ptr<QObject> object(test.make());
    return QTest::qExec(object.get(), argc, argv);
}

} // namespace

bool registerTest(const char* sourceFile, TestApplication application, TestFactory make) {
    // completeBaseName keeps everything before the last dot: tests/ui/tst_ui_components.cpp gives
    // tst_ui_components.
    const std::string name = QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName().toStdString();
    // Two classes in files with the same base name would share one key; aborting reports this at
    // start-up, before any test runs.
    if (!registry().emplace(name, Registration{application, make}).second) {
        std::fprintf(stderr, "Two test classes are registered as %s\n", name.c_str());
        std::abort();
    }
    return true;
}

} // namespace tollvane::testing

int main(int argc, char** argv) {
    using namespace tollvane::testing;
    const auto& tests = registry();
    const auto found = argc >= 2 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "Usage: %s <test> [Qt Test options]\nTests in this program:\n", argv[0]);
        for (const auto& [name, test] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // Qt Test sees the program's name and the options after the test's name.
    std::vector<char*> arguments{argv[0]};
    // With argv {prog, tst_x, -v2}, arguments becomes {prog, -v2, null} and count is 2, which is
    // argc minus the dropped test name.
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 1;
    char** args = arguments.data();

    const Registration& test = found->second;
    switch (test.application) {
    case TestApplication::Gui: {
        QGuiApplication app(count, args);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        return runTest(found->first, test, count, args);
    }
    case TestApplication::Core: {
        QCoreApplication app(count, args);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        return runTest(found->first, test, count, args);
    }
    case TestApplication::None:
        return runTest(found->first, test, count, args);
    }
    return 2;
}
