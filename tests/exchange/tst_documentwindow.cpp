// Documents of measurement windows in the running program: new documents and their names,
// saving and opening through real files, what a window holds after a load, failures that leave
// the window and the old file as they were, and a document's window taking no readings of the
// check that goes on in another.

#include "../app/mainwindowprobe.h"
#include "app/mainwindow.h"
#include "documentfixtures.h"
#include "exchange/documentcontroller.h"
#include "exchange/documentformat.h"
#include "exchange/documentreadings.h"
#include "fulldisk.h"
#include "instrumentline.h"
#include "measure/mdichild.h"
#include "measure/measurementarea.h"
#include "scriptedprompts.h"
#include "testportlister.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Gives the bytes that awkwardContent() has as a file. The tests write them to disk to be opened,
// cut or alter them to make faulty files, and compare them with a file that was opened and saved
// again.
QByteArray documentBytes()
{
    return encodeDocument(awkwardContent()).toUtf8();
}

// The document of awkwardContent() with its line `index` (counted from 0) replaced.
QByteArray withLine(int index, const QByteArray &line)
{
    // Splitting and joining at the same character keeps the rest byte for byte, including an empty
    // last piece after a closing newline. `index` has to be an existing line: withLine(1, ...)
    // replaces the second one.
    QList<QByteArray> lines = documentBytes().split('\n');
    lines[index] = line;
    return lines.join('\n');
}

QString line(int number, const QString &reason)
{
    // The number goes in before the reason, so a percent sign followed by a digit inside the
    // reason is not taken for a place marker.
    return QString("第 %1 行：%2").arg(number).arg(reason);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A write that takes fewer bytes than given counts as a failure. The QFile goes out of scope
    // on return, which closes it, so a test can open the path right after this call.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty one both come back as an empty array. A test that
    // compares against earlier bytes has to check first that those are not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DocumentController &documents(MainWindow &window)
{
    // The controller is looked up among the window's child objects and dereferenced without a
    // check, so the window has to own one.
    return *window.findChild<DocumentController *>();
}

MdiChild *activeWindow(MainWindow &window)
{
    return window.measurementArea().activeWindow();
}

// What a window would write to its document now.
DocumentContent contentOf(const MdiChild *window)
{
    return documentFromReadings(window->session().readings().state());
}

// Shows content in a window as a load would, or says why it does not fit.
QString show(MdiChild *window, const DocumentContent &content)
{
    QString error;
    // The content is converted completely before the session is touched, so refused content leaves
    // the window as it was.
    std::optional<ReadingsState> state = readingsFromDocument(content, &error);
    // Callers take an empty string as success, so a refusal that brings no reason of its own is
    // given a text here. Otherwise it would pass for a load that worked.
    if (!state)
        return error.isEmpty() ? QStringLiteral("refused without a reason") : error;
    window->session().restore(std::move(*state));
    return QString();
}

QTableView *standardView(MdiChild *window)
{
    // Finds the standard table by its object name; renaming the widget makes this return null.
    // This table has 5 columns and the sample table has 6.
    return window->findChild<QTableView *>(QStringLiteral("tableWidget"));
}

QTableView *sampleView(MdiChild *window)
{
    return window->findChild<QTableView *>(QStringLiteral("tableWidget_3"));
}

// Every cell a table view shows, row by row; "<none>" where the table holds no item.
QStringList cellTexts(QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QVariant cell = model->index(r, c).data();
            // An invalid variant turned into text would be an empty string. The marker keeps a
            // cell without an item distinct from one that holds empty text, so a load that mixes
            // them up shows in the comparison.
            texts << (cell.isValid() ? cell.toString() : QStringLiteral("<none>"));
        }
    }
    return texts;
}

QString cellText(QTableView *view, int r, int c)
{
    return view->model()->index(r, c).data().toString();
}

// A user's edit of a cell, as the table's editor commits it.
bool edit(QTableView *view, int r, int c, const QString &text)
{
    // The result is the model's own answer: false means that the edit was refused, which the tests
    // rely on for the sample table's reference row.
    return view->model()->setData(view->model()->index(r, c), text);
}

IncomingReading instrumentReading(ushort gloss, const QString &dt = "2024/05/17 09:03:07")
{
    // Angle and the value 25 are fixed, so readings differ just in gloss and time. The gloss is a
    // whole number in tenths: 870 ends up in the chart as 87.
    return IncomingReading{dt, QStringLiteral("60°"), 25, gloss, ReadingSource::Instrument};
}

void press(MdiChild &window, const char *button)
{
    // click() runs the connected handlers before it returns, so a question the button asks must
    // have its answer scripted beforehand. A misspelt object name gives a null pointer here.
    window.findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

} // namespace

// Test data columns travel through QVariant, which needs the type declared to the meta type
// system. The macro specialises a Qt template and therefore has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(DocumentContent)

using WindowScript = std::function<void(MdiChild &)>;
Q_DECLARE_METATYPE(WindowScript)

class TestDocumentWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before each test function and again for each data row, so settings stored
    // by one run do not reach the next.
    void init() { QSettings().clear(); }

    void newDocumentsAreNumberedOnce()
    {
        MainWindow window;
        window.show();
        // The window the program opens at start is a new document.
        QPointer<MdiChild> first = activeWindow(window);
        QVERIFY(first);
        // The test takes the number it finds instead of expecting 1, and later asks for the one
        // after it: 4.txt is followed by 5.txt. A name that is no number gives 0 and fails the
        // next check.
        const int number = QFileInfo(first->session().filePath()).baseName().toInt();
        QVERIFY(number >= 1);
        QCOMPARE(first->session().filePath(), QString("%1.txt").arg(number));
        QCOMPARE(first->session().displayName(), QString("%1.txt").arg(number));
        QVERIFY(first->session().isUntitled());
        QVERIFY(first->session().isReceiving());
        window.measurementArea().closeWindow(first);
        probe::settle();
        // A QPointer turns null when its object is destroyed, not when the window is hidden. This
        // shows that the closed window is really gone before a new one is asked for.
        QVERIFY(first.isNull());

        // The number of a closed window is not given out again.
        probe::entry(probe::fileMenu(window), "&新建")->trigger();
        MdiChild *second = activeWindow(window);
        QVERIFY(second);
        QCOMPARE(second->session().filePath(), QString("%1.txt").arg(number + 1));
        QVERIFY(second->session().isUntitled());
        QVERIFY(second->session().isReceiving());
        QVERIFY(second->findChild<QCheckBox *>("receiveCheck")->isChecked());
    }

    void saveOfUntitledAsksForAName()
    {
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        const QString defaultName = child->session().filePath();

        // No file name has been scripted, so the request ends without one. save() then returns
        // false, shows no message, and leaves the window untitled under its provisional name.
        QVERIFY(!documents(window).save(child));
        QCOMPARE(prompts.files.size(), 1);
        const FileRequest request = prompts.files.first();
        QCOMPARE(request.kind, FileRequest::Save);
        QCOMPARE(request.parent, child);
        QCOMPARE(request.caption, QString("另存为"));
        QCOMPARE(request.directory, defaultName);
        QCOMPARE(request.filter, QString());
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(child->session().isUntitled());
        QCOMPARE(child->session().filePath(), defaultName);
    }

    void documentThroughARealFile()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *saved = activeWindow(window);
        QCOMPARE(show(saved, awkwardContent()), QString());

        const QString path = dir.filePath("readings.txt");
        prompts.answerFile(path);
        QVERIFY(documents(window).save(saved));
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!saved->session().isUntitled());
        // canonicalFilePath() resolves links and dots but gives an empty string for a file that
        // does not exist, so it can be asked only after the save has made the file.
        QCOMPARE(saved->session().filePath(), QFileInfo(path).canonicalFilePath());

        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.startsWith("Velmora document\t1\n"));
        QVERIFY(bytes.contains("光泽度 合格"));

        // Loaded through a path spelled another way, into a window that already holds rows.
        MdiChild *loaded = documents(window).newDocument();
        DocumentContent previous = awkwardContent();
        // The content has two standard rows with row 1 as reference. Without the last row that
        // reference would lie outside the table and be refused, so it moves to row 0. The window
        // now differs from the file in both, and anything left over after the load would show.
        previous.standard.rows.removeLast();
        previous.referenceRow = 0;
        QCOMPARE(show(loaded, previous), QString());
        QVERIFY(documents(window).load(loaded, dir.path() + "/./readings.txt"));
        QVERIFY(prompts.messages.isEmpty());
        // A load that sets an override cursor has to take it back on success as well as on
        // failure; unreadableFiles() checks the other case.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!loaded->session().isUntitled());
        QCOMPARE(loaded->session().filePath(), QFileInfo(path).canonicalFilePath());
        QCOMPARE(loaded->session().displayName(), QString("readings.txt"));

        QVERIFY(contentOf(loaded) == awkwardContent());
        QCOMPARE(cellTexts(standardView(loaded)), cellTexts(standardView(saved)));
        QCOMPARE(cellTexts(sampleView(loaded)), cellTexts(sampleView(saved)));
        QCOMPARE(cellText(sampleView(loaded), 1, 3), QString("\r\n"));
        // cellText() would show a missing item as empty text, so this cell's lack of an item is
        // checked on the variant itself.
        QVERIFY(!sampleView(loaded)->model()->index(0, 5).data().isValid());
        // The reference row of the document comes back as the current and selected row of the
        // standard table, so the user sees which standard the samples are judged against.
        QCOMPARE(standardView(loaded)->currentIndex().row(), 1);
        QVERIFY(standardView(loaded)->selectionModel()->isRowSelected(1, QModelIndex()));
        QCOMPARE(standardView(loaded)->model()->index(1, 2).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));

        // A titled document is written back to its own file without a dialog.
        QVERIFY(edit(sampleView(loaded), 2, 1, "changed"));
        QVERIFY(documents(window).save(loaded));
        // The count is still 1 from the first save: neither the load nor the second save asked for
        // a file name.
        QCOMPARE(prompts.files.size(), 1);
        MdiChild *reloaded = documents(window).newDocument();
        QVERIFY(documents(window).load(reloaded, path));
        QCOMPARE(cellText(sampleView(reloaded), 2, 1), QString("changed"));
    }

    void readingsContinueAfterLoad()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        const QString path = dir.filePath("continued.txt");
        QVERIFY(writeFile(path, documentBytes()));
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        QVERIFY(documents(window).load(child, path));
        MeasurementSession &session = child->session();

        // Judged against the stored reference, named after the samples already taken.
        press(*child, "pushButton_sample");
        QCOMPARE(session.mode(), MeasuringMode::Sample);
        session.file(instrumentReading(863, "2024/05/17 10:00:00"));
        // The table views are read after settle(), once the window has caught up with the readings
        // filed in its session.
        child->settle();
        QTableView *sample = sampleView(child);
        QCOMPARE(sample->model()->rowCount(), 4);
        // The name goes on from the samples already taken, not from the row index: the new row has
        // index 3 but is called Sample0002. A count that started afresh after a load would give
        // out names twice.
        QCOMPARE(cellText(sample, 3, 0), QString("Sample0002"));
        QCOMPARE(cellText(sample, 3, 5), QString("合格"));
        // A sample reading leaves the standard table alone: its selection, and the reference.
        QCOMPARE(standardView(child)->currentIndex().row(), 1);
        QCOMPARE(session.readings().referenceRow(), 1);

        press(*child, "pushButton_sample");
        // Pressing the button a second time leaves sample mode, so the next reading goes into the
        // standard table again.
        QCOMPARE(session.mode(), MeasuringMode::Plain);
        session.file(instrumentReading(870, "2024/05/17 10:01:00"));
        child->settle();
        QTableView *standard = standardView(child);
        QCOMPARE(standard->model()->rowCount(), 3);
        QCOMPARE(cellText(standard, 2, 0), QString("Gloss0002"));
        const QList<DocumentPoint> chart = contentOf(child).chart;
        QCOMPARE(chart.size(), 3);
        // The two standard rows of the document have the points 0 and 1, so the new reading
        // becomes point 2. Its gloss of 870 tenths is charted as 87.
        QCOMPARE(chart.last(), (DocumentPoint{2, 87}));
    }

    // An opened document shows a check that is over. The instrument's readings go on to the
    // window that measures and never into the document, nor into its file when it is saved
    // again, until the user checks "接收读数" in the document's window.
    void openedDocumentTakesReadingsOnlyWhenAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("closed check.txt");
        QVERIFY(writeFile(path, documentBytes()));
        ScriptedPrompts prompts;
        TestPortLister lister;
        InstrumentLine instrument;
        MainWindow window;
        window.show();
        QVERIFY(instrument.connectTo(window));
        MdiChild *measuring = activeWindow(window);

        prompts.answerFile(path);
        probe::entry(probe::fileMenu(window), "&打开...")->trigger();
        MdiChild *document = activeWindow(window);
        QVERIFY(document && document != measuring);
        QCOMPARE(document->session().displayName(), QString("closed check.txt"));
        QVERIFY(!document->session().isReceiving());
        auto *receive = document->findChild<QCheckBox *>("receiveCheck");
        QCOMPARE(receive->text(), QString("接收读数"));
        QVERIFY(!receive->isChecked());

        QVERIFY(instrument.measure(870));
        QCOMPARE(measuring->session().readings().standardRows().size(), 1);
        QVERIFY(contentOf(document) == awkwardContent());
        QVERIFY(documents(window).save(document));
        // Byte equality asks for more than equal content: opening a document and saving it
        // unchanged must not rewrite anything in the file.
        QCOMPARE(readFile(path), documentBytes());

        // Checked, the document takes the next reading; the new window, unchecked, does not.
        receive->click();
        QVERIFY(document->session().isReceiving());
        // The checkbox of one window does not switch off the other, so the measuring window is
        // unchecked by hand. After that the reading of 880 has one place to go.
        measuring->findChild<QCheckBox *>("receiveCheck")->click();
        QVERIFY(!measuring->session().isReceiving());
        QVERIFY(instrument.measure(880));
        QCOMPARE(measuring->session().readings().standardRows().size(), 1);
        const QList<Reading> &rows = document->session().readings().standardRows();
        // Two rows came from the file and one from the instrument. The 870 measured while the box
        // was unchecked is not among them.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.last().text(NameColumn), QString("Gloss0002"));
        QCOMPARE(rows.last().gloss(), std::optional<int>(880));
        QVERIFY(prompts.messages.isEmpty());
    }

    // Whatever a user can bring a window to, its document loads again as it was.
    void everyReachableStateLoadsAgain_data()
    {
        QTest::addColumn<WindowScript>("script");
        // Files readings with gloss values that repeat after seven, 862 to 868 by default, so even
        // 65,539 of them stay in a narrow range. The current mode of the window decides which
        // table they go to. The scripts capture this helper by value because they run after the
        // data function has returned; a reference would dangle.
        const auto plain = [](MdiChild &window, int count, ushort gloss = 862) {
            for (int i = 0; i < count; ++i)
                window.session().file(instrumentReading(ushort(gloss + i % 7)));
            window.settle();
        };

        QTest::newRow("new window") << WindowScript([](MdiChild &) {});
        QTest::newRow("plain readings")
            << WindowScript([=](MdiChild &window) { plain(window, 3); });
        QTest::newRow("plain, standard and judged sample readings")
            << WindowScript([=](MdiChild &window) {
                   plain(window, 2);
                   press(window, "pushButton_standard");
                   plain(window, 2, 900);
                   press(window, "pushButton_sample");
                   plain(window, 3, 895);
               });
        // A sample reading with no standard to judge it by is refused. The window is then in
        // sample mode without a reference, and that state has to survive the file too.
        QTest::newRow("sample reading refused without a reference")
            << WindowScript([=](MdiChild &window) {
                   press(window, "pushButton_sample");
                   plain(window, 1);
               });
        QTest::newRow("another row chosen as reference") << WindowScript([=](MdiChild &window) {
            plain(window, 4);
            press(window, "pushButton_sample");
            plain(window, 2);
            // Selecting a row makes it the reference, so the samples before and after this line
            // are judged against different standards within one document.
            standardView(&window)->selectRow(1);
            QCOMPARE(window.session().readings().referenceRow(), 1);
            plain(window, 1);
        });
        QTest::newRow("current row moved without selecting it")
            << WindowScript([=](MdiChild &window) {
                   plain(window, 4);
                   press(window, "pushButton_sample");
                   plain(window, 2);
                   QTableView *standard = standardView(&window);
                   standard->setFocus();
                   // With Ctrl held, the arrow key moves the current row but not the selection.
                   // Two steps up from row 3 reach row 1 while the reference stays at 3, so the
                   // document must take the reference from the readings and not from the view's
                   // current row.
                   QTest::keyClick(standard, Qt::Key_Up, Qt::ControlModifier);
                   QTest::keyClick(standard, Qt::Key_Up, Qt::ControlModifier);
                   QCOMPARE(standard->currentIndex().row(), 1);
                   QCOMPARE(window.session().readings().referenceRow(), 3);
               });
        QTest::newRow("edited cells") << WindowScript([=](MdiChild &window) {
            plain(window, 3);
            press(window, "pushButton_sample");
            plain(window, 2);
            QTableView *standard = standardView(&window);
            QTableView *sample = sampleView(&window);
            QVERIFY(edit(standard, 0, 0, "Gloss0099"));
            // Tabs separate the fields of the file and newlines its lines, so these characters and
            // the backslash must be written in a way that reads back as the same cell.
            QVERIFY(edit(standard, 1, 1, "tab\tnew\nline \\N back\\slash"));
            QVERIFY(edit(standard, 2, 4, "50.0"));
            // This is the longest cell a document may hold. The limit counts characters, not
            // bytes: in UTF-8 the same cell takes 3 × 32767 = 98,301 bytes. One character more is
            // refused in windowBeyondTheLimitsIsNotWritten().
            QVERIFY(edit(standard, 0, 3, QString(32767, u'度')));
            QVERIFY(edit(sample, 1, 5, "合格?"));
            QVERIFY(edit(sample, 2, 4, "not a number"));
            // The sample table's reference row shows what its samples were judged against:
            // an edit there would show one reference and judge by another.
            QVERIFY(!edit(sample, 0, 0, ""));
            QVERIFY(!edit(sample, 0, 4, "50.0"));
        });
        QTest::newRow("new table after readings") << WindowScript([=](MdiChild &window) {
            plain(window, 3);
            // The script has prompts of its own for this question. The caller's list of messages
            // stays empty, as it must be when everyReachableStateLoadsAgain() checks it after the
            // load.
            ScriptedPrompts prompts;
            prompts.answer(QMessageBox::Yes);
            press(window, "pushButton_4");
            QCOMPARE(prompts.messages.size(), 1);
            QVERIFY(!window.session().readings().holdsReadings());
            plain(window, 1);
        });
        QTest::newRow("a product's specimens, the last one open")
            << WindowScript([=](MdiChild &window) {
                   window.session().setPlan(planContent().plan);
                   window.session().setSampleNumber("P-0099");
                   press(window, "pushButton_sample");
                   // Seven readings give three specimens because the plan takes three for each: 3
                   // + 3 + 1. The last specimen is still open when the document is written, and
                   // the load must not close it.
                   plain(window, 7, 840);
                   QCOMPARE(window.session().readings().specimens().size(), 3);
                   // A standard reading does not restart a table judged against a nominal.
                   press(window, "pushButton_standard");
                   plain(window, 1);
                   QCOMPARE(window.session().readings().specimens().size(), 3);
               });
        QTest::newRow("a product judged against the reference")
            << WindowScript([=](MdiChild &window) {
                   std::optional<InspectionPlan> plan = planContent().plan;
                   // Without a nominal value the plan leaves the judgement to the reference row,
                   // so two plain readings are filed before the samples.
                   plan->nominal.reset();
                   plan->readingsPerSpecimen = 1;
                   window.session().setPlan(plan);
                   plain(window, 2);
                   press(window, "pushButton_sample");
                   plain(window, 3, 850);
                   // This reading comes at 20° while the ones before it came at 60°, so the window
                   // is left in the state that a change of angle brings about.
                   window.session().file(IncomingReading{"2024/05/17 09:03:07", "20°", 25, 862,
                                                         ReadingSource::Instrument});
               });
        QTest::newRow("counters past 65,535") << WindowScript([=](MdiChild &window) {
            // 65,539 readings do not fit a 16-bit counter, which would wrap to 3, just as the
            // 65,538 samples below would wrap to 2. Names and counters must come through the file
            // without such a loss.
            plain(window, 65536 + 3);
            press(window, "pushButton_standard");
            plain(window, 2);
            press(window, "pushButton_sample");
            plain(window, 65536 + 2);
        });
    }

    void everyReachableStateLoadsAgain()
    {
        QFETCH(WindowScript, script);
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        script(*child);
        // A failed QVERIFY or QCOMPARE inside a script returns from the script's lambda alone.
        // Without this line the test would go on with a window that is not in the intended state.
        QVERIFY(!QTest::currentTestFailed());
        const DocumentContent content = contentOf(child);
        // The state is checked before it is written, so a window that contradicts itself is told
        // apart from a fault in saving or loading.
        QVERIFY2(documentContradiction(content).isEmpty(),
                 qPrintable(documentContradiction(content)));

        const QString path = dir.filePath("state.txt");
        QVERIFY(documents(window).store(child, path));
        MdiChild *loaded = documents(window).newDocument();
        QVERIFY(documents(window).load(loaded, path));
        // value(0) gives a default request when the list is empty, where first() would not be
        // allowed, so the failure text can be built in either case.
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.value(0).text));
        QVERIFY(contentOf(loaded) == content);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Empty bytes mean that no file is written. For the next row the test recognises the name
        // of the row and makes a folder at the path instead.
        QTest::newRow("missing") << QByteArray() << "No such file or directory";
        QTest::newRow("a folder") << QByteArray() << "file to open is a directory";
        QTest::newRow("foreign") << QByteArray("PK\x03\x04 not a document") << "不是 Velmora 文档";
        QTest::newRow("cut short")
            << documentBytes().left(100) << line(6, "此行有 2 个单元格，而表格有 5 列");
        QTest::newRow("contradictory")
            << withLine(1, "counters\t0\t0\t2")
            << "第 5 行：计数器（counters）与标样表不符：标样表有 2 行，普通计数 "
               "0 与标样计数 0 之和却不等于它";
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("input.txt");
        if (!bytes.isEmpty())
            QVERIFY(writeFile(path, bytes));
        else if (QByteArray(QTest::currentDataTag()) == "a folder")
            QVERIFY(QDir(dir.path()).mkdir("input.txt"));

        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        const QString name = child->session().filePath();
        // The window is filled first, so a load that replaced or cleared part of it before failing
        // would be noticed below.
        QCOMPARE(show(child, awkwardContent()), QString());

        QVERIFY(!documents(window).load(child, path));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest box = prompts.messages.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.parent, child);
        QCOMPARE(box.title, QString("打开失败"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.text,
                 QString("无法读取文件 %1。\n%2").arg(QDir::toNativeSeparators(path), reason));

        // Nothing of the faulty file reached the window.
        QVERIFY(contentOf(child) == awkwardContent());
        QCOMPARE(child->session().filePath(), name);
        QVERIFY(child->session().isUntitled());

        // Opened from the File menu, the window made for it goes again.
        prompts.answerFile(path);
        probe::entry(probe::fileMenu(window), "&打开...")->trigger();
        // The window made for the file is closed after the failure, so pending events have to run
        // before the remaining windows are counted.
        probe::settle();
        QCOMPARE(prompts.messages.size(), 2);
        QCOMPARE(prompts.messages.last().text, box.text);
        QCOMPARE(window.measurementArea().windows(), QList<MdiChild *>{child});
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        const QString name = child->session().filePath();
        // The parent folder does not exist, so the file cannot even be created. The window must
        // take over the new name after a successful write and not when the dialog is answered.
        const QString path = dir.filePath("no such folder/readings.txt");
        prompts.answerFile(path);

        QVERIFY(!documents(window).saveAs(child));
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest box = prompts.messages.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.parent, child);
        QCOMPARE(box.title, QString("保存失败"));
        QCOMPARE(box.text, QString("无法保存文件 %1。\nNo such file or directory")
                               .arg(QDir::toNativeSeparators(path)));
        QVERIFY(child->session().isUntitled());
        QCOMPARE(child->session().filePath(), name);
    }

    // The system's reason reaches the user, and the file saved before stays as it was. A
    // document small enough for the file's buffer failed only when QSaveFile flushed it at
    // its commit, which reported success over a cut-off file.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("readings");
        // The rows must outgrow the disk's 65,536 bytes. Name and time alone take 9 + 19
        // characters, so 3000 rows come to at least 84,000 bytes.
        QTest::newRow("no space left") << "full" << 3000;
        // By the same count 200 rows need at least 5,600 bytes, more than the 4,096 left free
        // below.
        QTest::newRow("small document on a nearly full disk") << "nearly full" << 200;
        QTest::newRow("read-only file system") << "read-only" << 3;
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, condition);
        QFETCH(int, readings);
        FullDisk disk(64 * 1024);
        if (!disk.isUsable())
            QSKIP("neither a tmpfs nor a file size limit is available here");
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        const QString path = disk.filePath("readings.txt");
        // The window is stored once while the disk still has room. This gives the old file that
        // the failing store must leave untouched, so filling or locking the disk has to come
        // later.
        QVERIFY(documents(window).store(child, path));
        const QByteArray before = readFile(path);
        QVERIFY(!before.isEmpty());
        QStringList files{"readings.txt"};
        if (condition == "nearly full") {
            if (!disk.fillLeaving(4096))
                QSKIP("the folder is no file system of its own here");
            // The list is compared with a directory listing sorted by name, where "filler" comes
            // before "readings.txt".
            files.prepend("filler");
        }
        if (condition == "read-only" && !disk.makeReadOnly())
            QSKIP("the folder is no file system of its own here");

        for (int i = 0; i < readings; ++i)
            child->session().file(instrumentReading(862));
        QVERIFY(!documents(window).store(child, path));

        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QString("保存失败"));
        QCOMPARE(
            prompts.messages.first().text,
            QString("无法保存文件 %1。\n%2").arg(QDir::toNativeSeparators(path), disk.reason()));
        QCOMPARE(readFile(path), before);
        // Hidden files are listed too, so a temporary file left behind by the failed save would
        // also fail the test.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    }

    // A window beyond what a document may hold is not written unreadable.
    void windowBeyondTheLimitsIsNotWritten()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MainWindow window;
        window.show();
        MdiChild *child = activeWindow(window);
        child->session().file(instrumentReading(862));
        child->settle();
        // One character beyond the limit of 32767. The table accepts the edit; the limit applies
        // when the document is written, and the message counts this row, index 0, as row 1.
        QVERIFY(edit(standardView(child), 0, 1, QString(32768, u'x')));
        const QString path = dir.filePath("too long.txt");

        QVERIFY(!documents(window).store(child, path));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().text,
                 QString("无法保存文件 %1。\n“standard”表第 1 行有一个单元格长于 32767 "
                         "个字符的上限")
                     .arg(QDir::toNativeSeparators(path)));
        // The limits are checked before anything reaches the disk, so not even an empty file may
        // appear.
        QVERIFY(!QFile::exists(path));
    }

    // Content whose tables are not a window's is refused whole, with the reason.
    void tablesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<DocumentContent>("content");
        QTest::addColumn<QString>("reason");
        const QString shape = "文档的行与 5 列和 6 列的表格不符";
        DocumentContent wide = awkwardContent();
        // Column count and rows are widened together, so the content agrees with itself and is
        // refused solely because a window's standard table has 5 columns.
        wide.standard.columns = 6;
        for (DocumentRow &cells : wide.standard.rows)
            cells << QString("extra");
        QTest::newRow("six standard columns") << wide << shape;
        DocumentContent ragged = awkwardContent();
        // Here the column count stays at 6 while one row has 5 cells, so looking at the declared
        // count alone would not find the fault.
        ragged.sample.rows.last().removeLast();
        QTest::newRow("a short sample row") << ragged << shape;
        DocumentContent beyond = awkwardContent();
        // The rows are 0 and 1, which makes 2 the first index outside the table.
        beyond.referenceRow = 2;
        QTest::newRow("reference beyond the rows") << beyond << "标样行 2 不在数据表中";
    }

    void tablesThatDoNotFitAreRefused()
    {
        QFETCH(DocumentContent, content);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!readingsFromDocument(content, &error));
        QCOMPARE(error, reason);
    }
};

// Supplies main() with the QApplication that the windows need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
