/*
 * Table-driven Qt tests for host rules that need no window. They cover taking a single deep link
 * from a command line, handing it out once at start or signalling it later, and filtering which
 * URLs reach the system opener. They also cover choosing a private per-user runtime folder,
 * round-tripping the NUL-separated payload a second start sends, running the config build on its
 * own thread, and the main window's configured values. Each *_data method fills rows that QTest
 * feeds one at a time into the slot of the same name without the suffix, which reads them with
 * QFETCH.
 */
#include <test_main.h>

#include "app_config.h"
#include "deep_links.h"
#include "external_url.h"
#include "single_instance.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace tollvane;

class TestHostRules : public QObject {
    Q_OBJECT

private slots:
    // Rows pair a full argument list, program path first, with the link expected back, or an empty
    // string when none should be taken. A link is accepted only when it is the sole argument after
    // the program, with the scheme in either letter case. A second argument, another scheme, a
    // non-URL, a malformed authority or an empty argument all give no link.
    void commandLineLink_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        const QString exe = QStringLiteral("/usr/bin/tollvane");
        QTest::newRow("no argument") << QStringList{exe} << QString();
        QTest::newRow("incident link")
            << QStringList{exe, QStringLiteral("vesperline://incident/alert/inc_1")}
            << QStringLiteral("vesperline://incident/alert/inc_1");
        QTest::newRow("scheme in capitals") << QStringList{exe, QStringLiteral("VESPERLINE://observe/logs")}
                                            << QStringLiteral("VESPERLINE://observe/logs");
        QTest::newRow("link then another argument")
            << QStringList{exe, QStringLiteral("vesperline://incident/alert/1"), QStringLiteral("--x")}
            << QString();
        QTest::newRow("web link") << QStringList{exe, QStringLiteral("https://console.example/app")}
                                  << QString();
        QTest::newRow("not a URL") << QStringList{exe, QStringLiteral("--help")} << QString();
        QTest::newRow("malformed") << QStringList{exe, QStringLiteral("vesperline://[::1")} << QString();
        QTest::newRow("empty argument") << QStringList{exe, QString()} << QString();
        // 1 << 20 is 1,048,576 trailing characters, and the row expects the whole link back, so no
        // length cap is applied to a link.
        QTest::newRow("huge link") << QStringList{exe, QStringLiteral("vesperline://incident/alert/") +
                                                           QString(1 << 20, QLatin1Char('a'))}
                                   << QStringLiteral("vesperline://incident/alert/") +
                                          QString(1 << 20, QLatin1Char('a'));
    }

    void commandLineLink() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        // value_or(QString()) turns an absent link into an empty string, so rows expecting no link
        // compare against QString().
        QCOMPARE(core::DeepLinks::linkFromCommandLine(arguments).value_or(QString()), link);
    }

    // readCommandLine stores a start-up link without emitting linkReceived, and takeInitialLink
    // hands it over once. A command line forwarded later emits only when it carries a link, and
    // one without a link leaves currentLink unchanged.
    void linksAtStartAndLater() {
        core::DeepLinks links;
        QSignalSpy events(&links, &core::DeepLinks::linkReceived);
        links.readCommandLine({QStringLiteral("tollvane"), QStringLiteral("vesperline://incident/alert/1")});
        QCOMPARE(events.count(), 0);
        QCOMPARE(links.takeInitialLink(), QStringLiteral("vesperline://incident/alert/1"));
        QCOMPARE(links.takeInitialLink(), QString()); // handed out once

        links.handleForwardedCommandLine({QStringLiteral("tollvane"), QStringLiteral("--minimized")});
        QCOMPARE(events.count(), 0);
        QCOMPARE(links.currentLink(), QStringLiteral("vesperline://incident/alert/1"));

        links.handleForwardedCommandLine(
            {QStringLiteral("tollvane"), QStringLiteral("vesperline://observe/logs")});
        QCOMPARE(events.count(), 1);
        // The spy keeps each emission's arguments, so at(0).at(0) is the first emission's first
        // argument, the link.
        QCOMPARE(events.at(0).at(0).toString(), QStringLiteral("vesperline://observe/logs"));
        QCOMPARE(links.currentLink(), QStringLiteral("vesperline://observe/logs"));
    }

    // Web, mail and phone schemes pass in any letter case. The file and javascript schemes, the
    // app's own scheme, smb, an https URL without a host and an empty string are all refused.
    void externalUrlSchemes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://status.vesperline.example/incidents" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("mailto") << "mailto:oncall@acme.example" << true;
        QTest::newRow("tel") << "tel:+15551234567" << true;
        QTest::newRow("capital scheme") << "HTTPS://example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("own scheme") << "vesperline://incident/alert/1" << false;
        QTest::newRow("smb") << "smb://host/share" << false;
        QTest::newRow("https without host") << "https:///path" << false;
        QTest::newRow("empty") << "" << false;
    }

    void externalUrlSchemes() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QList<QUrl> handed;
        // The opener is replaced by a lambda that records what it receives, so nothing really
        // opens. The test then counts hand-overs: one for an accepted URL, none for a refused one.
        core::setSystemUrlOpener([&handed](const QUrl& u) {
            handed.append(u);
            return true;
        });
        QCOMPARE(core::openExternalUrl(QUrl(url)), opened);
        QCOMPARE(handed.size(), opened ? 1 : 0);
    }

    // Where the lock and socket go. "shared" is a stand-in for the shared temporary folder; the
    // name another user could take first there is `tollvane-<uid>`.
    void privateRuntimeFolder_data() {
        // Each situation prepares the runtime folder or the base path before the call. "next"
        // means the base name with -1 appended, which is used when the base itself cannot be.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected"); // "runtime", "base", "next", "" (none)
        QTest::newRow("session runtime folder") << "runtime ok"
                                                << "runtime";
        QTest::newRow("no session runtime folder") << "runtime unset"
                                                   << "base";
        // A runtime folder with mode 0755 is open to other users, so it is passed over in favour
        // of the base.
        QTest::newRow("session runtime folder open to others") << "runtime 0755"
                                                               << "base";
        // A base owned by this user but left at 0777 is still chosen; the checks at the end expect
        // it tightened back to 0700.
        QTest::newRow("own folder left loose is tightened") << "base 0777"
                                                            << "base";
        // A symlink, a plain file or another user's folder at the base path each push the choice
        // on to base-1.
        QTest::newRow("a link in its place is never followed") << "base symlink"
                                                               << "next";
        QTest::newRow("a file in its place") << "base file"
                                             << "next";
        QTest::newRow("another user's folder in its place") << "base other user"
                                                            << "next";
    }

    void privateRuntimeFolder() {
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        const QString shared = root.filePath(QStringLiteral("shared"));
        // A fresh QTemporaryDir for each row keeps rows from seeing each other's folders; it is
        // deleted when root goes out of scope.
        QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(shared));
        // Only the 0755 row leaves the runtime folder readable by others; every other row gives it
        // 0700.
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), situation == "runtime 0755" ? 0755 : 0700) ==
                0);
        // The base name uses the effective uid, e.g. uid 1000 gives shared/tollvane-1000.
        const QString base = shared + QStringLiteral("/tollvane-%1").arg(::geteuid());
        const QByteArray basePath = QFile::encodeName(base);
        if (situation == "base 0777") {
            // mkdir's mode is masked by the umask, so a separate chmod is needed to really reach
            // 0777.
            QVERIFY(::mkdir(basePath.constData(), 0700) == 0 && ::chmod(basePath.constData(), 0777) == 0);
        } else if (situation == "base symlink") {
            // The link's target is created after the link, so the link points at a real folder and
            // the row checks that it is still not followed.
            QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere")), base));
            QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("elsewhere"))));
        } else if (situation == "base file") {
            QFile file(base);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (situation == "base other user") {
            // Changing a folder's owner to another uid needs root, so for other users this row is
            // skipped.
            if (::geteuid() != 0)
                QSKIP("making another user's folder needs root");
            QVERIFY(::mkdir(basePath.constData(), 0700) == 0 &&
                    ::chown(basePath.constData(), 65534, 65534) == 0);
        }
        // Rows about the base pass an empty runtime argument, which forces the choice down to the
        // shared folder.
        const QString runtimeArgument =
            situation == "runtime unset" || situation.startsWith("base") ? QString() : runtime;

        const QString folder = host::privateRuntimeFolder(runtimeArgument, shared);
        // For the next candidate the name is base plus "-1", e.g. shared/tollvane-1000-1.
        const QString want = expected == "runtime" ? runtime
                             : expected == "base"  ? base
                                                   : base + QStringLiteral("-1");
        QCOMPARE(folder, want);
        // lstat does not follow a symlink, so the chosen path itself must be a real directory
        // owned by this user with mode exactly 0700.
        struct stat info {};
        QVERIFY(::lstat(QFile::encodeName(folder).constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    // The payload is the working directory followed by the arguments, with one NUL byte between
    // each. With no NUL all the bytes are the directory, and a trailing NUL yields a final empty
    // argument.
    void secondStartPayload_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("directory and two arguments")
            << QByteArray("/home/r")
                   .append('\0')
                   .append("/usr/bin/tollvane")
                   .append('\0')
                   .append("vesperline://x")
            << "/home/r"
            << QStringList{QStringLiteral("/usr/bin/tollvane"), QStringLiteral("vesperline://x")};
        QTest::newRow("no NUL at all") << QByteArray("just-bytes") << "just-bytes" << QStringList{};
        QTest::newRow("empty") << QByteArray() << "" << QStringList{};
        // The length 5 is passed explicitly because constructing from the literal alone would stop
        // at its first embedded NUL.
        QTest::newRow("trailing NUL gives an empty argument")
            << QByteArray("/d\0a\0", 5) << "/d" << QStringList{QStringLiteral("a"), QString()};
    }

    void secondStartPayload() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, directory);
        QFETCH(QStringList, arguments);
        const host::SecondStart decoded = host::decodeSecondStart(payload);
        QCOMPARE(decoded.directory, directory);
        QCOMPARE(decoded.arguments, arguments);
        // Encoding the decoded value must give back the same bytes in every row, so decode and
        // encode are exact inverses on these inputs.
        QCOMPARE(host::encodeSecondStart(decoded), payload);
    }

    // runOnConfigThread reports Built when the callable returns and BuildFailed when it throws.
    // The exception is caught and turned into that result rather than escaping to the caller.
    void configThread() {
        // The build runs on a thread of its own with the requested stack.
        Qt::HANDLE builder = nullptr;
        QCOMPARE(host::runOnConfigThread([&builder] { builder = QThread::currentThreadId(); }),
                 host::ConfigThreadResult::Built);
        // Comparing thread ids shows that the callable ran on a thread other than the caller's;
        // builder stays null if it never ran at all.
        QVERIFY(builder != nullptr && builder != QThread::currentThreadId());
        QCOMPARE(host::runOnConfigThread([] { throw std::runtime_error("missing page"); }),
                 host::ConfigThreadResult::BuildFailed);
        // A stack below the system's minimum makes the thread creation itself fail.
        QCOMPARE(host::runOnConfigThread([] {}, 1), host::ConfigThreadResult::ThreadFailed);
    }

    void configMatchesTheWindow() {
        const host::AppConfig config = host::buildAppConfig();
        QCOMPARE(config.mainWindowTitle, QStringLiteral("Tollvane \u2014 Vesperline On-Call"));
        QCOMPARE(config.mainWindowSize, QSize(1280, 840));
        QCOMPARE(config.mainWindowMinimumSize, QSize(960, 640));
        QCOMPARE(config.mainWindowLabel, QStringLiteral("main"));
        // Ending in .oncall with exactly two dots means three dotted parts, such as a.b.oncall.
        QVERIFY(config.identifier.endsWith(QLatin1String(".oncall")));
        QCOMPARE(config.identifier.count(QLatin1Char('.')), 2);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestHostRules)
#include "tst_host_rules.moc"
