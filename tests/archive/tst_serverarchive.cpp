// The lab server archive against a real PostgreSQL cluster (the CTest fixture's): its schema,
// what "测试连接" says, the uploader's exactly-once copy of a station's journal, the status bar
// while the server is away, and the history of every station.

#include "archivefixture.h"

#include "../app/mainwindowprobe.h"
#include "../link/replyframes.h"
#include "app/mainwindow.h"
#include "link/instrumentlink.h"
#include "archive/archivesettingsdialog.h"
#include "archive/historydialog.h"
#include "archive/historymodel.h"
#include "archive/readingarchive.h"
#include "archive/serverhistory.h"
#include "archive/serverschema.h"
#include "archive/serveruploader.h"
#include "measure/mdichild.h"
#include "pgcluster.h"
#include "programrun.h"
#include "ptypeer.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A station of its own: a local archive in a folder of its own (so a station id of its own),
// and a window's journal writing into it.
struct Station
{
    // Declared first so that it is destroyed last, after the archive whose file it holds.
    QTemporaryDir folder;
    std::unique_ptr<ReadingArchive> archive;
    SessionJournal *journal = nullptr;
    std::unique_ptr<JournaledWindow> window;

    Station()
    {
        archive = std::make_unique<ReadingArchive>(folder.filePath("archive.sqlite"));
        journal = new SessionJournal(*archive);
        window = std::make_unique<JournaledWindow>(journal);
    }
    ~Station()
    {
        // The window has a plain pointer to the journal, so it goes first. The journal goes next,
        // while the archive it writes into still exists; the archive and the folder follow as
        // members.
        window.reset();
        delete journal;
    }
    QString path() const { return archive->path(); }
};

// Waits until the uploader has nothing left to send, and gives false at the timeout. An empty
// backlog counts only after a first report and while online, since before that a count of 0 would
// say nothing about the server.
bool uploadedAll(ServerUploader &uploader, int timeoutMs)
{
    return PtyPeer::waitUntil(
        [&uploader] {
            return uploader.hasReported() && uploader.isOnline() && uploader.pending() == 0;
        },
        timeoutMs);
}

// A session's readings as "seq:gloss", in the order of their sequence.
QStringList serverReadings(const ServerReader &server, const QString &station, qint64 session)
{
    // Session numbers start afresh in each station's archive, so the station is part of the key.
    // Sorting is by the numeric seq, not by the joined text, where "10:" would come before "2:".
    return server.column("SELECT seq || ':' || gloss FROM readings WHERE station = ? AND"
                         " session_id = ? ORDER BY seq",
                         {station, session});
}

// The same text form as serverReadings(), from the station's own file, so the two lists can be
// compared directly. The local id is what the server calls session_id.
QStringList localReadings(const QString &path, qint64 session)
{
    return ArchiveReader(path).column(
        "SELECT seq || ':' || gloss FROM readings WHERE session_id = ? ORDER BY seq", {session});
}

// What is there to see of a database: its tables, and the version it carries.
QString describeServer(const ServerReader &server)
{
    // Gives for example "readings,sessions | 1". Columns are not part of it, so a test that cares
    // about them must compare them separately.
    return server
               .column("SELECT table_name FROM information_schema.tables"
                       " WHERE table_schema = 'public' ORDER BY table_name")
               .join(',') +
           " | " + server.column("SELECT version FROM velmora_schema").join(',');
}

// A port on 127.0.0.1 that nothing listens on: one the system just gave out and took back.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0 from the zeroed address, which lets the system choose a free one.
    // getsockname() then reads back which it was.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Passed in as the size of the buffer and written back by getsockname(), hence a variable.
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

// A password file with a wrong password for the cluster's user.
QString wrongPasswordFile(const QTemporaryDir &folder, int port)
{
    const QString path = folder.filePath("wrong.pgpass");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The fields are host, port, database, user and password. The asterisk matches any database,
    // so the entry is found whichever one a case names.
    file.write(QStringLiteral("127.0.0.1:%1:*:velmora:not-the-password\n").arg(port).toUtf8());
    // libpq ignores a password file that others may read. Without this the case would turn from a
    // wrong password into no password.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The server a case names, with the password file it names ("right", "wrong" or "none") as
// PGPASSFILE; a port nothing listens on when the server is not there.
ServerSettings caseServer(const PgCluster &cluster, const QTemporaryDir &folder,
                          const QString &database, bool serverThere, const QString &passwords)
{
    // The port is settled before the password file is written, because the file's entry names it.
    // "right" leaves PGPASSFILE as it is. The other two change it for the whole process, so the
    // caller has to set it back.
    ServerSettings settings = cluster.settings(database);
    if (!serverThere)
        settings.port = freePort();
    if (passwords == "wrong")
        qputenv("PGPASSFILE", wrongPasswordFile(folder, settings.port).toLocal8Bit());
    else if (passwords == "none")
        qputenv("PGPASSFILE", folder.filePath("absent.pgpass").toLocal8Bit());
    return settings;
}

QLabel *serverStatus(MainWindow &window)
{
    // Null as long as the status bar has no such label, so code that waits for it tests the
    // pointer first.
    return window.statusBar()->findChild<QLabel *>("serverStatus");
}

} // namespace

// All tests share one cluster, and each works in databases of its own name. Whatever a test
// changes for the others it puts back: PGPASSFILE through a scope guard, and a stopped server by
// starting it again.
class TestServerArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void schemaIsVersionedAndANewerOneLeftAlone();
    void foreignTablesAreRefused();
    void testConnectionSaysWhatHappened_data();
    void testConnectionSaysWhatHappened();
    void settingsKeepNoPassword();
    void uploadsEachReadingOnceInOrder();
    void historyShowsEveryStation();
    void serverStoppedMidStreamLosesNothing();
    void unusableServerLeavesMeasuringAlone_data();
    void unusableServerLeavesMeasuringAlone();

private:
    PgCluster cluster;
};

void TestServerArchive::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // These names decide which settings file is used. A name of its own lets init() clear the
    // settings before each test without touching those of the real program.
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setApplicationName("velmora-server-test");
    QVERIFY2(cluster.isValid(), qPrintable(cluster.errorString()));
}

void TestServerArchive::init()
{
    // Server settings stored by one test would otherwise be loaded by the next one's main window.
    QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName()).clear();
}

void TestServerArchive::schemaIsVersionedAndANewerOneLeftAlone()
{
    QVERIFY2(cluster.createDatabase("schema"), qPrintable(cluster.errorString()));
    ServerReader server(cluster, "schema");
    {
        QCOMPARE(openServerConnection(cluster.settings("schema"), "schema-station"), QString());
        QSqlDatabase db = QSqlDatabase::database("schema-station");
        // An empty database counts as version 0, which is the state prepareServerSchema() builds
        // from.
        QCOMPARE(inspectServerSchema(db).version, 0);
        QCOMPARE(prepareServerSchema(db), QString());
        QCOMPARE(describeServer(server),
                 QString("calibration_log,events,readings,sessions,specimens,velmora_schema | %1")
                     .arg(ServerSchemaVersion));
        // A second station finds it done.
        QCOMPARE(prepareServerSchema(db), QString());
        // Still one row: preparing a finished schema does not enter its version again.
        QCOMPARE(server.value("SELECT count(*) FROM velmora_schema"), QString("1"));

        // A later program moved it on: this one refuses it and writes nothing.
        QVERIFY(server.exec("UPDATE velmora_schema SET version = 99"));
        // The added column stands for a change this program knows nothing of. It lets the test see
        // that the table is left as the later version made it.
        QVERIFY(server.exec("ALTER TABLE readings ADD COLUMN later integer"));
        const QString before = describeServer(server);
        const QString columns = server
                                    .column("SELECT column_name FROM information_schema.columns"
                                            " WHERE table_name = 'readings'")
                                    .join(',');
        const QString refused = prepareServerSchema(db);
        // The refusal has to name the version found, 99, and say that nothing will be changed.
        QVERIFY2(refused.contains("99") && refused.contains("不会改动"), qPrintable(refused));
        QCOMPARE(describeServer(server), before);
        QCOMPARE(server
                     .column("SELECT column_name FROM information_schema.columns"
                             " WHERE table_name = 'readings'")
                     .join(','),
                 columns);
        // The connection test gives the same sentence as the schema preparation, so the user reads
        // one explanation in both places.
        QCOMPARE(testServerConnection(cluster.settings("schema")), refused);
        db.close();
    }
    QSqlDatabase::removeDatabase("schema-station");
}

void TestServerArchive::foreignTablesAreRefused()
{
    QVERIFY(cluster.createDatabase("foreign"));
    ServerReader server(cluster, "foreign");
    // One of the program's own table names, but no velmora_schema beside it. A matching name alone
    // must not make the database pass as an archive.
    QVERIFY(server.exec("CREATE TABLE sessions (id integer)"));
    {
        QCOMPARE(openServerConnection(cluster.settings("foreign"), "foreign-station"), QString());
        QSqlDatabase db = QSqlDatabase::database("foreign-station");
        QVERIFY(prepareServerSchema(db).contains("不属于本程序"));
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign-station");
    // The refusal must come before anything is created: the foreign table is still the only one.
    QCOMPARE(server.column("SELECT table_name FROM information_schema.tables"
                           " WHERE table_schema = 'public'"),
             QStringList{"sessions"});
}

void TestServerArchive::testConnectionSaysWhatHappened_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<QString>("passwords");
    QTest::addColumn<QString>("said");

    QTest::newRow("connects") << "velmora_test" << true << "right"
                              << "连接成功";
    QTest::newRow("wrong password") << "velmora_test" << true << "wrong"
                                    << "密码错误";
    // Kept apart from the wrong password: here the named password file does not exist, so there is
    // no password to send.
    QTest::newRow("no password") << "velmora_test" << true << "none"
                                 << "没有密码";
    // The message has to repeat the database name, so that a typing error can be seen.
    QTest::newRow("unknown database") << "no_such_db" << true << "right"
                                      << "没有数据库 no_such_db";
    QTest::newRow("server absent") << "velmora_test" << false << "right"
                                   << "服务器未运行";
}

void TestServerArchive::testConnectionSaysWhatHappened()
{
    QFETCH(QString, database);
    QFETCH(bool, serverThere);
    QFETCH(QString, passwords);
    QFETCH(QString, said);
    // Runs once for each data row with the same name, so creating the database must also succeed
    // when it is already there.
    QVERIFY(cluster.createDatabase("velmora_test"));
    QTemporaryDir folder;
    const ServerSettings settings = caseServer(cluster, folder, database, serverThere, passwords);
    // PGPASSFILE belongs to the process. The guard also restores it when a failed check returns
    // early, so the next case does not start with a wrong file.
    const auto restore =
        qScopeGuard([this] { qputenv("PGPASSFILE", cluster.passwordFile().toLocal8Bit()); });

    ArchiveSettingsDialog dialog(settings, nullptr);
    // Set up before the click, so that the outcome cannot arrive unobserved. The test runs on
    // after the click returns, and wait() keeps the event loop going for it.
    QSignalSpy tested(&dialog, &ArchiveSettingsDialog::connectionTested);
    dialog.findChild<QPushButton *>("testButton")->click();
    QVERIFY(tested.wait(20000));
    const QString outcome = dialog.findChild<QLabel *>("resultLabel")->text();
    QVERIFY2(outcome.contains(said), qPrintable(outcome));

    // No password of the password file in what the user is shown.
    QFile passwordFile(cluster.passwordFile());
    QVERIFY(passwordFile.open(QIODevice::ReadOnly));
    // Field 4 onward of host:port:database:user:password. Leaving the end open keeps any colon
    // inside the password, and trimming drops the line's newline.
    const QString password = QString::fromUtf8(passwordFile.readAll()).trimmed().section(':', 4);
    QVERIFY(!password.isEmpty());
    QVERIFY(!outcome.contains(password));
    QVERIFY(!outcome.contains("not-the-password"));
}

void TestServerArchive::settingsKeepNoPassword()
{
    ServerSettings chosen = cluster.settings("lab");
    chosen.sslMode = "require";
    ArchiveSettingsDialog dialog(chosen, nullptr);
    // The blanks around the name must be gone when the settings are loaded again.
    dialog.findChild<QLineEdit *>("hostEdit")->setText("  lab-server ");
    dialog.settings().store();
    const ServerSettings loaded = ServerSettings::load();
    QVERIFY(loaded.useServer);
    QCOMPARE(loaded.host, QString("lab-server"));
    QCOMPARE(loaded.port, chosen.port);
    QCOMPARE(loaded.database, QString("lab"));
    QCOMPARE(loaded.user, QString("velmora"));
    QCOMPARE(loaded.sslMode, QString("require"));
    // An SSL mode altered by hand outside libpq's words is not passed on.
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue("archive/sslmode", "require host=elsewhere");
    // A value that is not one of the known modes is replaced by "prefer" as a whole; the part
    // before the space is not kept.
    QCOMPARE(ServerSettings::load().sslMode, QString("prefer"));
    QStringList keys = settings.allKeys();
    // Looks at the key names only: no key may contain "pass" in any case.
    QVERIFY(!keys.filter("pass", Qt::CaseInsensitive).size());
}

void TestServerArchive::uploadsEachReadingOnceInOrder()
{
    QVERIFY(cluster.createDatabase("once"));
    Station station;
    QVERIFY(station.archive->isOn());
    // Two sessions: more readings than a batch, a reference, an edited cell, then a clearing.
    QString script = "T3";
    // The values run from 800 to 899 and start over, so equal glosses recur often. Only their
    // sequence number tells them apart, and dropping apparent duplicates would lose readings.
    for (int i = 0; i < 1500; ++i)
        script += QStringLiteral(" S%1").arg(800 + i % 100);
    // The clearing splits the script: what comes before it is session 1, and the 700 readings
    // after it are session 2.
    script += " R0 E:S:1:4:86.9 C";
    for (int i = 0; i < 700; ++i)
        script += QStringLiteral(" P%1").arg(800 + i % 7);
    station.window->play(script);
    station.journal->end();
    // Everything must be in the local file before the uploader starts, or an early empty backlog
    // could be taken for the end.
    QVERIFY(station.archive->flush());

    const QString stationId = station.archive->stationId();
    ServerReader server(cluster, "once");
    {
        // The uploader lives only in this block, so the later one starts with nothing but the
        // marks in the file.
        ServerUploader uploader(*station.archive, cluster.settings("once"));
        QVERIFY(uploadedAll(uploader, 30000));
    }
    QCOMPARE(serverReadings(server, stationId, 1), localReadings(station.path(), 1));
    QCOMPARE(serverReadings(server, stationId, 2), localReadings(station.path(), 2));
    // 1500 S readings and 700 P readings. The reference and the edited cell add none.
    QCOMPARE(server.value("SELECT count(*) FROM readings"), QString("2200"));
    QCOMPARE(server.value("SELECT count(*) FROM events"),
             ArchiveReader(station.path()).value("SELECT count(*) FROM events"));
    // The sessions with their end and counts.
    const QString sessionRow = "SELECT host || ' ' || (ended_at IS NOT NULL) || ' ' || clean_end"
                               " || ' ' || standard_rows || ' ' || sample_readings FROM sessions"
                               " ORDER BY %1";
    // A boolean joined to text reads "true" in PostgreSQL, while SQLite has 1. The replacement
    // brings both to the same form.
    QCOMPARE(server.column(sessionRow.arg("session_id")).join('\n').replace("true", "1"),
             ArchiveReader(station.path()).column(sessionRow.arg("id")).join('\n'));

    // The marks lost, as if the station died between the server's commit and its own: the
    // batches go up again and change nothing.
    ArchiveReader(station.path())
        .column("UPDATE sessions SET uploaded_seq = 0,"
                " uploaded_revision = -1");
    {
        ServerUploader uploader(*station.archive, cluster.settings("once"));
        QVERIFY(uploadedAll(uploader, 30000));
    }
    QCOMPARE(server.value("SELECT count(*) FROM readings"), QString("2200"));
    QCOMPARE(serverReadings(server, stationId, 1), localReadings(station.path(), 1));
}

void TestServerArchive::historyShowsEveryStation()
{
    QVERIFY(cluster.createDatabase("history"));
    Station first;
    Station second;
    first.window->play("S850 S860 R1 X862 X870");
    first.journal->end();
    second.window->play("P701 P702 P703");
    second.journal->end();
    // One uploader after the other, each with its own archive and the same database. Both stations
    // have a session 1, and the two must not run into each other.
    for (Station *station : {&first, &second}) {
        QVERIFY(station->archive->flush());
        ServerUploader uploader(*station->archive, cluster.settings("history"));
        QVERIFY(uploadedAll(uploader, 20000));
    }

    // The second station's history: its own session, and every station's from the server.
    ServerHistory history(cluster.settings("history"));
    HistoryDialog dialog(*second.archive, nullptr);
    dialog.offerServer(&history);
    HistoryModel *model = dialog.model();
    QCOMPARE(model->rowCount(), 1);
    // The column count ends just before the station, as the dialog opens on the local archive and
    // no session there has a product.
    QCOMPARE(model->columnCount(), int(HistoryModel::StationColumn));
    dialog.findChild<QRadioButton *>("serverButton")->click();
    // The server answers later, so the check is repeated until the rows are there.
    QTRY_COMPARE(model->rowCount(), 2);
    QCOMPARE(model->errorString(), QString());
    QCOMPARE(model->columnCount(), int(HistoryModel::ColumnCount));
    QCOMPARE(model->headerData(HistoryModel::StationColumn, Qt::Horizontal).toString(),
             QString("工位"));
    QStringList stations;
    for (int row = 0; row < 2; ++row)
        stations << model->index(row, HistoryModel::StationColumn).data().toString();
    QVERIFY(stations.at(0) != stations.at(1));
    // isHidden() is used because the dialog is never shown: isVisible() would be false for every
    // button here, whether hidden or not.
    QVERIFY(dialog.findChild<QPushButton *>("deleteButton")->isHidden());

    // The second station opens the first's session, read from the server, as it was.
    const int firstRow = model->session(0).station == first.archive->stationId() ? 0 : 1;
    auto *view = dialog.findChild<QTableView *>("sessionView");
    view->selectRow(firstRow);
    QSignalSpy restored(&dialog, &HistoryDialog::sessionRestored);
    dialog.findChild<QPushButton *>("openButton")->click();
    QTRY_COMPARE(restored.size(), 1);
    const auto fromServer = restored.first().first().value<RestoredSession>();
    QString error;
    // The same session read from the first station's own file, as the measure for what came from
    // the server.
    const std::optional<RestoredSession> local = first.archive->restoreSession(1, &error);
    QVERIFY(local);
    QCOMPARE(describeState(fromServer.state), describeState(local->state));
    // Without samples on both sides the comparison above would also pass for two empty tables.
    QVERIFY(!fromServer.state.sample.isEmpty());

    // The filter reaches the server as typed: LIKE's wildcard is only a character there.
    QTest::keyClicks(dialog.findChild<QLineEdit *>("filterEdit"), "%");
    QTRY_COMPARE(model->rowCount(), 0);
    QTRY_VERIFY(!model->isLoading());
    dialog.findChild<QLineEdit *>("filterEdit")->clear();
    QTRY_COMPARE(model->rowCount(), 2);
}

void TestServerArchive::serverStoppedMidStreamLosesNothing()
{
    QVERIFY(cluster.createDatabase("outage"));
    // Stored before the window gets its archive, since the uploader is set up from the stored
    // settings at that point.
    cluster.settings("outage").store();
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    TestPortLister lister;
    PtyPeer peer;
    ReadingArchive archive(folder.filePath("archive.sqlite"));
    MainWindow window;
    window.show();
    window.useArchive(&archive);
    auto *uploader = window.findChild<ServerUploader *>();
    QVERIFY(uploader);
    window.findChild<InstrumentLink *>()->openPort(peer.slavePath());
    // The link must have written to the peer before the stream starts, so that the frames meet an
    // open connection.
    QVERIFY(peer.waitForBytes(11, 5000));

    ReadingStream stream(peer, 100);
    // Some readings go up while the server still runs. The outage then falls in the middle of a
    // session and not before its first upload.
    PtyPeer::pump(1000);
    QVERIFY2(cluster.stop(), qPrintable(cluster.errorString()));
    QVERIFY(PtyPeer::waitUntil(
        [&] { return serverStatus(window) && serverStatus(window)->isVisible(); }, 15000));
    // The instrument keeps sending while the server is away, which builds up the backlog checked
    // below.
    PtyPeer::pump(1500);
    const QString offline = serverStatus(window)->text();
    // Only the beginning and end of the text are compared, because the number between them depends
    // on timing.
    QVERIFY2(offline.startsWith("服务器存档离线（服务器未运行或无法到达），") &&
                 offline.endsWith(" 条待上传"),
             qPrintable(offline));
    QVERIFY(uploader->pending() > 0);

    QVERIFY2(cluster.start(), qPrintable(cluster.errorString()));
    // The stream goes on for a moment after the restart, so new readings arrive while the backlog
    // is being sent.
    PtyPeer::pump(500);
    stream.stop();
    // Measuring went on throughout: every frame sent is filed. The last may still be on the line
    // when the stream stops, and nothing is pending until it has been filed.
    const QList<int> sent = stream.sentGloss();
    const WindowReadings &readings =
        probe::child(probe::subWindows(window).first())->session().readings();
    // Once the stream is stopped the number sent no longer changes, and the window's rows have to
    // catch up with it.
    QVERIFY(PtyPeer::waitUntil([&] { return readings.standardRows().size() == sent.size(); },
                               5000));
    // The uploader's count is what it last told, which may be from before the last filing: the
    // backlog is gone once the server holds every reading, and then nothing is told pending.
    ServerReader server(cluster, "outage");
    const auto onServer = [&] {
        return server.value("SELECT count(*) FROM readings").toLongLong();
    };
    // At least, not exactly: a reading stored twice would then end the wait and show up in the
    // final comparison, instead of only running into the timeout.
    QVERIFY(PtyPeer::waitUntil([&] { return onServer() >= sent.size(); }, 20000));
    QVERIFY(PtyPeer::waitUntil([&] { return uploader->isOnline() && uploader->pending() == 0; },
                               5000));
    // The label is there only for trouble, so it disappears again once the uploader is online with
    // nothing pending.
    QVERIFY(!serverStatus(window)->isVisible());

    // The server holds each reading once, in order.
    QCOMPARE(readings.standardRows().size(), sent.size());
    QStringList gloss;
    for (int value : sent)
        gloss << QString::number(value);
    // Comparing the whole list finds a missing, a doubled and a misplaced reading alike, which a
    // count could not.
    QCOMPARE(server.column("SELECT gloss FROM readings ORDER BY session_id, seq"), gloss);
}

void TestServerArchive::unusableServerLeavesMeasuringAlone_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<QString>("passwords");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("label");

    // A wrong and a missing password share one short label, as both are refused logins. The tool
    // tip carries the reason that tells them apart.
    QTest::newRow("wrong password") << "refused" << true << "wrong"
                                    << "密码错误"
                                    << "服务器存档离线（服务器拒绝登录），%1 条待上传";
    QTest::newRow("no password") << "refused" << true << "none"
                                 << "没有密码"
                                 << "服务器存档离线（服务器拒绝登录），%1 条待上传";
    // The server runs and the login is right, so the label speaks of an unusable archive, not of a
    // server that cannot be reached.
    QTest::newRow("unknown database") << "no_such_db" << true << "right"
                                      << "没有数据库"
                                      << "服务器存档离线（服务器存档无法使用），%1 条待上传";
    QTest::newRow("server absent") << "refused" << false << "right"
                                   << "服务器未运行"
                                   << "服务器存档离线（服务器未运行或无法到达），%1 条待上传";
}

void TestServerArchive::unusableServerLeavesMeasuringAlone()
{
    QFETCH(QString, database);
    QFETCH(bool, serverThere);
    QFETCH(QString, passwords);
    QFETCH(QString, reason);
    QFETCH(QString, label);
    QVERIFY(cluster.createDatabase("refused"));
    QTemporaryDir folder;
    const ServerSettings settings = caseServer(cluster, folder, database, serverThere, passwords);
    // Set back on every way out of the function, as later cases need the cluster's own password
    // file again.
    const auto restore =
        qScopeGuard([this] { qputenv("PGPASSFILE", cluster.passwordFile().toLocal8Bit()); });
    settings.store();
    ScriptedPrompts prompts;
    TestPortLister lister;
    PtyPeer peer;
    ReadingArchive archive(folder.filePath("archive.sqlite"));
    MainWindow window;
    window.show();
    window.useArchive(&archive);
    window.findChild<InstrumentLink *>()->openPort(peer.slavePath());
    QVERIFY(peer.waitForBytes(11, 5000));
    ReadingStream stream(peer, 300);
    PtyPeer::pump(1000);
    stream.stop();
    // Gives the last frame time to get through the link and into the window after the stream has
    // stopped.
    PtyPeer::pump(300);

    const int shown = int(probe::child(probe::subWindows(window).first())
                              ->session()
                              .readings()
                              .standardRows()
                              .size());
    QCOMPARE(shown, stream.sent.size());
    // The local file holds every reading shown, although none of them could be uploaded.
    QCOMPARE(ArchiveReader(archive.path()).value("SELECT count(*) FROM readings"),
             QString::number(shown));
    // Nothing ever reaches the server in these cases, so the number pending equals the number of
    // readings: with 3 shown, the label ends in "3 条待上传".
    const QString expected = label.arg(shown);
    // The count in the label follows the uploader's reports and may lag behind the window, so the
    // exact text is waited for.
    QVERIFY(PtyPeer::waitUntil(
        [&] { return serverStatus(window) && serverStatus(window)->text() == expected; }, 5000));
    QVERIFY(serverStatus(window)->isVisible());
    QVERIFY2(serverStatus(window)->toolTip().contains(reason),
             qPrintable(serverStatus(window)->toolTip()));
    // No message box may appear: a server that cannot be used is reported in the status bar and
    // must not interrupt measuring.
    QVERIFY(prompts.messages.isEmpty());
}

QTEST_MAIN(TestServerArchive)
#include "tst_serverarchive.moc"
