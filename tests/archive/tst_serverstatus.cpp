// What the station tells about the lab server, against a real PostgreSQL cluster: a backlog
// counted down, an outage noticed by a station with nothing to send, the server's notices in
// the archive's log; and the history and the shutdown, whatever the server does.

#include "archivefixture.h"

#include "archive/historydialog.h"
#include "archive/historymodel.h"
#include "archive/readingarchive.h"
#include "archive/serverhistory.h"
#include "archive/serveruploader.h"
#include "archive/uploadworker.h"
#include "messagelog.h"
#include "pgcluster.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP port on 127.0.0.1 that takes connections and never says a word, as a server that
// hangs does; or, closed at once, a port nothing listens on.
class Listener
{
public:
    explicit Listener(bool listening) : fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), length);
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        if (listening) {
            ::listen(fd, 16);
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    ~Listener()
    {
        if (fd >= 0)
            ::close(fd);
    }

    int port = 0;

private:
    int fd;
};

// A station's archive with readings in it.
struct Station
{
    QTemporaryDir folder;
    ReadingArchive archive{folder.filePath("archive.sqlite")};

    void file(int count)
    {
        SessionJournal journal(archive);
        JournaledWindow window(&journal);
        for (int i = 0; i < count; ++i)
            window.file(MeasuringMode::Plain, 800 + i % 150);
    }
};

} // namespace

class TestServerStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void backlogCountsDownToNothing();
    void idleStationNoticesAnOutage();
    void serverNoticesGoToTheLog();
    void historyListsOwnSessionsWhateverTheServer_data();
    void historyListsOwnSessionsWhateverTheServer();
    void uploaderLeavesASilentServerBehind();

private:
    PgCluster cluster;
};

void TestServerStatus::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
}

void TestServerStatus::backlogCountsDownToNothing()
{
    QVERIFY(cluster.createDatabase("backlog"));
    Station station;
    station.file(6000);
    QVERIFY(station.archive.flush());
    ServerUploader uploader(station.archive, cluster.settings("backlog"));
    QStringList shown;
    connect(&uploader, &ServerUploader::stateChanged, this,
            [&] { shown << uploader.status().text; });
    QTRY_VERIFY_WITH_TIMEOUT(uploader.hasReported() && uploader.pending() == 0, 30000);

    // Every word the label had while the backlog went up: a count that only falls, then none.
    QVERIFY2(shown.size() >= 3, qPrintable(shown.join('\n')));
    QCOMPARE(shown.last(), QString());
    qint64 previous = 6000;
    for (const QString &text : shown.mid(0, shown.size() - 1)) {
        QVERIFY2(text.startsWith("服务器存档：") && text.endsWith(" 条待上传"), qPrintable(text));
        const qint64 count = text.mid(6).section(' ', 0, 0).toLongLong();
        QVERIFY2(count > 0 && count < previous, qPrintable(shown.join('\n')));
        previous = count;
    }
}

void TestServerStatus::idleStationNoticesAnOutage()
{
    QVERIFY(cluster.createDatabase("idle"));
    Station station;
    station.file(10);
    QVERIFY(station.archive.flush());
    ServerUploader uploader(station.archive, cluster.settings("idle"));
    QTRY_VERIFY_WITH_TIMEOUT(uploader.hasReported() && uploader.pending() == 0, 20000);
    QCOMPARE(uploader.status().text, QString());

    // Nothing to send when the server goes: the station finds out by asking.
    QVERIFY2(cluster.stop(), qPrintable(cluster.errorString()));
    const auto restart = qScopeGuard([this] { cluster.start(); });
    QTRY_VERIFY_WITH_TIMEOUT(!uploader.isOnline(), UploadWorker::IdleCheckMs + 6000);
    QCOMPARE(uploader.status().text,
             QString("服务器存档离线（服务器未运行或无法到达），0 条待上传"));
    QVERIFY(uploader.status().toolTip.contains("服务器未运行"));
}

void TestServerStatus::serverNoticesGoToTheLog()
{
    QVERIFY(cluster.createDatabase("notices"));
    ServerReader server(cluster, "notices");
    Station station;
    station.file(3);
    QVERIFY(station.archive.flush());
    {
        // The server's archive made first, with a trigger that speaks on every reading.
        ServerUploader uploader(station.archive, cluster.settings("notices"));
        QTRY_VERIFY_WITH_TIMEOUT(uploader.hasReported() && uploader.pending() == 0, 20000);
    }
    QVERIFY(server.exec("CREATE FUNCTION speak() RETURNS trigger LANGUAGE plpgsql AS"
                        " $$ BEGIN RAISE NOTICE 'reading % arrives', NEW.seq; RETURN NEW; END $$"));
    QVERIFY(server.exec("CREATE TRIGGER speaking BEFORE INSERT ON readings"
                        " FOR EACH ROW EXECUTE FUNCTION speak()"));
    station.file(2);
    QVERIFY(station.archive.flush());

    QLoggingCategory::setFilterRules(QStringLiteral("velmora.archive.info=true"));
    const auto quiet = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    MessageLog log;
    ServerUploader uploader(station.archive, cluster.settings("notices"));
    QTRY_VERIFY_WITH_TIMEOUT(uploader.hasReported() && uploader.pending() == 0, 20000);
    QStringList categories;
    for (qsizetype i = 0; i < log.lines.size(); ++i) {
        if (log.lines.at(i).contains("reading 1 arrives"))
            categories << log.categories.at(i);
    }
    QCOMPARE(categories, QStringList{"velmora.archive"});
}

void TestServerStatus::historyListsOwnSessionsWhateverTheServer_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("said");
    QTest::newRow("server down") << false << "服务器未运行";
    // The history's limit and the connection's own end at five seconds: either says so.
    QTest::newRow("server silent") << true << "服务器没有在 5 秒内答复。|服务器未运行或无法到达";
}

void TestServerStatus::historyListsOwnSessionsWhateverTheServer()
{
    QFETCH(bool, listening);
    QFETCH(QString, said);
    Station station;
    station.file(3);
    station.file(4);
    Listener listener(listening);
    ServerSettings settings = cluster.settings("history");
    settings.port = listener.port;

    ServerHistory server(settings);
    HistoryDialog dialog(station.archive, nullptr);
    dialog.offerServer(&server);
    dialog.show();
    HistoryModel *model = dialog.model();
    QCOMPARE(model->rowCount(), 2);
    auto *problem = dialog.findChild<QLabel *>("problemLabel");

    // The window keeps turning while the server is asked.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticker.start(20);
    dialog.findChild<QRadioButton *>("serverButton")->click();
    QCOMPARE(problem->text(), QString("正在查询服务器..."));
    QTRY_VERIFY_WITH_TIMEOUT(!model->isLoading(), ServerHistory::ListWithinMs + 3000);
    QVERIFY2(problem->text().contains(QRegularExpression(said)), qPrintable(problem->text()));
    QCOMPARE(model->rowCount(), 0);
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));

    dialog.findChild<QRadioButton *>("localButton")->click();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(problem->text(), QString());
}

void TestServerStatus::uploaderLeavesASilentServerBehind()
{
    Station station;
    station.file(3);
    QVERIFY(station.archive.flush());
    Listener listener(true);
    ServerSettings settings = cluster.settings("silent");
    settings.port = listener.port;
    auto uploader = std::make_unique<ServerUploader>(station.archive, settings);
    QTest::qWait(300);
    QElapsedTimer leaving;
    leaving.start();
    uploader.reset();
    // The connection waits five seconds for the silent server; leaving waits two at most.
    QVERIFY2(leaving.elapsed() < ServerUploader::ShutdownWaitMs + 1500,
             qPrintable(QString::number(leaving.elapsed())));
}

QTEST_MAIN(TestServerStatus)
#include "tst_serverstatus.moc"
