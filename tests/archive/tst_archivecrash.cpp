// The real program, streamed readings by an instrument on a pseudo-terminal, killed without
// warning; and two programs on one archive. What the archive holds afterwards is checked
// against what the instrument sent.

#include "archivefixture.h"

#include "../app/mainwindowprobe.h"
#include "app/mainwindow.h"
#include "link/instrumentlink.h"
#include "archive/readingarchive.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "measure/records.h"
#include "programrun.h"
#include "ptypeer.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every 20 ms: below the line's 198.6 readings a second, above what the link once filed only
// in pauses.
using Stream = ReadingStream;

QList<int> archivedGloss(const QString &path, const QString &where = QString())
{
    ArchiveReader reader(path);
    QList<int> gloss;
    for (const QString &text :
         reader.column("SELECT gloss FROM readings " + where + " ORDER BY session_id, seq"))
        gloss << text.toInt();
    return gloss;
}

} // namespace

class TestArchiveCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void killedProgramKeepsWhatItShowed_data();
    void killedProgramKeepsWhatItShowed();
    void twoProgramsShareOneArchive();
};

void TestArchiveCrash::killedProgramKeepsWhatItShowed_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {11u, 2024u, 65537u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestArchiveCrash::killedProgramKeepsWhatItShowed()
{
    QFETCH(quint32, seed);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    PtyPeer peer;
    QVERIFY2(peer.isOpen(), qPrintable(peer.errorString()));
    Program program(VELMORA_PROGRAM, home.path());
    QVERIFY(program.start(peer));

    // Killed at a random moment of the stream, between one and three seconds in.
    const int killAfterMs = 1000 + int(QRandomGenerator(seed).bounded(2000));
    Stream stream(peer, 100);
    PtyPeer::pump(killAfterMs);
    const qint64 killedAt = peer.elapsed();
    program.kill();
    stream.stop();
    QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);

    const QString path = program.archivePath();
    QVERIFY(!path.isEmpty());
    const QList<int> archived = archivedGloss(path);
    const QList<int> sent = stream.sentGloss();
    // A prefix of what was sent, in order, nothing twice...
    QVERIFY2(
        sent.mid(0, archived.size()) == archived,
        qPrintable(QStringLiteral("%1 archived of %2 sent").arg(archived.size()).arg(sent.size())));
    // ...with everything sent half a second before the kill.
    int due = 0;
    while (due < stream.sent.size() && stream.sent.at(due).at <= killedAt - 500)
        ++due;
    QVERIFY2(archived.size() >= due,
             qPrintable(QStringLiteral("%1 archived, %2 due").arg(archived.size()).arg(due)));
    QVERIFY(due > 20);

    // Started again on the same data, the program offers the check back, and Yes shows it.
    ScriptedPrompts prompts;
    prompts.answer(QMessageBox::Yes);
    TestPortLister lister;
    {
        ReadingArchive archive(path);
        MainWindow window;
        window.show();
        window.useArchive(&archive);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("恢复测量"));
        const QList<MdiChild *> windows = window.measurementArea().windows();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows.at(1)->session().isReceiving());
        windows.at(1)->settle();
        QStringList shown;
        const QAbstractItemModel *table =
            windows.at(1)->findChild<QTableView *>(QStringLiteral("tableWidget"))->model();
        for (int row = 0; row < table->rowCount(); ++row)
            shown << table->index(row, GlossColumn).data().toString();
        QStringList expected;
        for (int gloss : archived)
            expected << formatGloss(ushort(gloss));
        QCOMPARE(shown, expected);
    }
}

void TestArchiveCrash::twoProgramsShareOneArchive()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    PtyPeer firstPeer;
    Program first(VELMORA_PROGRAM, home.path());
    QVERIFY(first.start(firstPeer));
    Stream firstStream(firstPeer, 100);
    PtyPeer::pump(500);
    const QString path = first.archivePath();
    QVERIFY(!path.isEmpty());

    // A second program on the same archive while the first measures: it is offered nothing
    // of the first's, and measures alongside it.
    ScriptedPrompts prompts;
    TestPortLister lister;
    PtyPeer secondPeer;
    QList<int> secondSent;
    {
        ReadingArchive archive(path);
        QVERIFY(archive.isOn());
        MainWindow second;
        second.show();
        second.useArchive(&archive);
        QVERIFY(prompts.messages.isEmpty());
        second.findChild<InstrumentLink *>()->openPort(secondPeer.slavePath());
        QVERIFY(secondPeer.waitForBytes(11, 5000));
        Stream secondStream(secondPeer, 5000);
        PtyPeer::pump(1500);
        secondStream.stop();
        firstStream.stop();
        PtyPeer::pump(500);
        secondSent = secondStream.sentGloss();
        QCOMPARE(probe::child(probe::subWindows(second).first())
                     ->session()
                     .readings()
                     .standardRows()
                     .size(),
                 secondSent.size());
        QVERIFY(second.close());
    }

    // Each session holds every reading of its own instrument, in order, and only those.
    ArchiveReader reader(path);
    QCOMPARE(reader.value("SELECT count(*) FROM sessions"), QString("2"));
    QCOMPARE(archivedGloss(path, "WHERE session_id = 1"), firstStream.sentGloss());
    QCOMPARE(archivedGloss(path, "WHERE session_id = 2"), secondSent);
    QCOMPARE(reader.column("SELECT (ended_at IS NOT NULL) || ' ' || clean_end FROM sessions"
                           " ORDER BY id"),
             QStringList({"0 0", "1 1"}));

    // Once the first program is gone, its open session is what a new start offers back.
    first.kill();
    ReadingArchive after(path);
    QCOMPARE(after.claimAbandonedSessions(), QList<qint64>{1});
}

QTEST_MAIN(TestArchiveCrash)
#include "tst_archivecrash.moc"
