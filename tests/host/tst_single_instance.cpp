// Real processes: a primary, later starts, a primary that died, and one that cannot be reached.
#include <test_main.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>
#include <memory>

namespace {

// Probe binaries come from TOLLVANE_TEST_BIN_DIR and the program itself from TOLLVANE_BIN_DIR; if
// the variable is unset, the path starts at the root.
QString testBin(const QString& name) {
    return qEnvironmentVariable("TOLLVANE_TEST_BIN_DIR") + QLatin1Char('/') + name;
}
QString programBin(const QString& name) {
    return qEnvironmentVariable("TOLLVANE_BIN_DIR") + QLatin1Char('/') + name;
}

// A running primary whose stdout lines are collected.
class Primary {
public:
    // The process starts at once. Its stdout is kept separate from stderr so the line checks see
    // only the process's status output.
    explicit Primary(const QString& program, const QStringList& arguments = {}) {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
    }
    // A process still running is killed, so a failed check does not leave a primary holding the
    // lock for the next test.
    ~Primary() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // Polls stdout every 50 ms until the exact line appears or the timeout passes. Lines read
    // along the way are kept, so a later wait still matches a line that was already seen.
    bool waitForLine(const QString& line, int timeoutMs = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            m_lines += QString::fromUtf8(m_process.readAllStandardOutput())
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (m_lines.contains(line))
                return true;
            m_process.waitForReadyRead(50);
        }
        return false;
    }
    QStringList lines() {
        m_lines +=
            QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return m_lines;
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QStringList m_lines;
};

struct Finished {
    // -1 stands for a process that timed out or did not exit normally.
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString stderrText;
};

Finished runToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    // A start that hangs past 15 s or crashes gets exitCode -1. elapsedMs covers start to end, so
    // the timing test can check how long the start waited.
    const bool finished = process.waitForFinished(15000);
    Finished result;
    result.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.elapsedMs = timer.elapsed();
    result.stderrText = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void laterStartsReachThePrimary_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("link");
        QTest::newRow("no argument") << QStringList{} << QString();
        QTest::newRow("a link") << QStringList{QStringLiteral("vesperline://incident/alert/inc_7")}
                                << QStringLiteral("vesperline://incident/alert/inc_7");
        QTest::newRow("not a link") << QStringList{QStringLiteral("https://example.com")} << QString();
        QTest::newRow("a link and a second argument")
            << QStringList{QStringLiteral("vesperline://incident/alert/1"), QStringLiteral("extra")}
            << QString();
    }

    void laterStartsReachThePrimary() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, link);
        Primary primary(testBin(QStringLiteral("single_instance_probe")));
        QVERIFY(primary.waitForLine(QStringLiteral("primary")));

        const Finished second = runToEnd(testBin(QStringLiteral("single_instance_probe")), arguments);
        QCOMPARE(second.exitCode, 0);
        // The count includes the program path, e.g. one link argument gives second-start 2.
        QVERIFY(primary.waitForLine(QStringLiteral("second-start %1").arg(arguments.size() + 1)));
        // The primary is expected to restore its window on every later start, with or without a
        // link.
        QVERIFY(primary.waitForLine(QStringLiteral("restored minimized=0")));
        const QStringList lines = primary.lines();
        // Without a link, no output line may start with "link "; the joined output is printed if
        // the check fails.
        if (link.isEmpty())
            QVERIFY2(std::none_of(lines.cbegin(), lines.cend(),
                                  [](const QString& l) { return l.startsWith(QLatin1String("link ")); }),
                     qPrintable(lines.join(QLatin1Char('|'))));
        else
            QVERIFY2(lines.contains(QStringLiteral("link ") + link),
                     qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(primary.process().state(), QProcess::Running);
    }

    void malformedHandOversAreHarmless() {
        Primary primary(testBin(QStringLiteral("single_instance_probe")));
        QVERIFY(primary.waitForLine(QStringLiteral("primary")));
        // Connecting to the probe's socket directly, without a second process, lets the test send
        // frames that no real start would send.
        const QString socketPath = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                                   QStringLiteral("/probe.tollvane.oncall-siw");

        // A frame that announces more than any command line: dropped without reading it.
        QLocalSocket huge;
        huge.connectToServer(socketPath);
        QVERIFY(huge.waitForConnected(2000));
        // The first four bytes are the length prefix; the primary must close the connection
        // without reading the bytes that follow.
        huge.write(QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(64 * 1024, 'x'));
        huge.waitForBytesWritten(2000);
        QTRY_COMPARE_WITH_TIMEOUT(huge.state(), QLocalSocket::UnconnectedState, 5000);

        // Bytes without any NUL: all of it is the directory, there are no arguments and no link.
        QLocalSocket plain;
        plain.connectToServer(socketPath);
        QVERIFY(plain.waitForConnected(2000));
        const QByteArray payload = "vesperline://incident/alert/1";
        // A 4-byte big-endian length precedes the payload.
        QByteArray frame(4, '\0');
        qToBigEndian<quint32>(payload.size(), frame.data());
        plain.write(frame + payload);
        // A reply on the socket shows that the primary accepted this well-formed frame.
        QVERIFY(plain.waitForReadyRead(5000));
        // With no NUL there are no arguments at all, so the count is 0, not 1, and the link text
        // is taken as the directory.
        QVERIFY(primary.waitForLine(QStringLiteral("second-start 0")));
        QVERIFY(primary.waitForLine(QStringLiteral("restored minimized=0")));
        const QStringList lines = primary.lines();
        QVERIFY(std::none_of(lines.cbegin(), lines.cend(),
                             [](const QString& l) { return l.startsWith(QLatin1String("link ")); }));
        QCOMPARE(primary.process().state(), QProcess::Running);
    }

    void deadPrimaryDoesNotBlock() {
        {
            Primary first(testBin(QStringLiteral("single_instance_probe")));
            QVERIFY(first.waitForLine(QStringLiteral("primary")));
            first.process().kill(); // leaves its lock file and socket behind
            QVERIFY(first.process().waitForFinished(3000));
        }
        // The lock left by the killed process must not stop this start from becoming primary.
        Primary next(testBin(QStringLiteral("single_instance_probe")));
        QVERIFY2(next.waitForLine(QStringLiteral("primary")),
                 qPrintable(next.lines().join(QLatin1Char('|'))));
    }

    void unreachablePrimaryEndsTheStartQuietly() {
        // A live owner of the lock that never answers: the later start gives up after about a second.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QLockFile lock(runtime + QStringLiteral("/probe.tollvane.oncall-sim.lock"));
        // tryLock(0) takes the lock at once in this live test process, which serves no socket, so
        // the probe finds a held lock and nothing that answers.
        QVERIFY(lock.tryLock(0));
        const Finished second = runToEnd(testBin(QStringLiteral("single_instance_probe")), {});
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(
            second.stderrText.contains(QLatin1String("single_instance detected an existing instance mutex, "
                                                     "but the target window was not found within 1000ms")),
            qPrintable(second.stderrText));
        // Checking against 900 ms shows that the start really waited before giving up instead of
        // ending at once.
        QVERIFY2(second.elapsedMs >= 900, qPrintable(QString::number(second.elapsedMs)));
    }

    void programSecondStartExitsWithoutAWindow() {
        // The real program: the first start keeps running, a second start with a link hands over and ends.
        Primary program(programBin(QStringLiteral("tollvane")));
        QVERIFY(program.process().waitForStarted(5000));
        const QString socket = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                               QStringLiteral("/app.tollvane.oncall-siw");
        // The socket file appearing means the first start has become primary; without this wait
        // the second start could race it for the lock.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 10000);
        const Finished second = runToEnd(programBin(QStringLiteral("tollvane")),
                                         {QStringLiteral("vesperline://incident/alert/1")});
        QCOMPARE(second.exitCode, 0);
        // Any stderr output is allowed except single_instance messages, which would mean the
        // hand-over did not reach the running program.
        QVERIFY2(second.stderrText.isEmpty() || !second.stderrText.contains(QLatin1String("single_instance")),
                 qPrintable(second.stderrText));
        QCOMPARE(program.process().state(), QProcess::Running);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
