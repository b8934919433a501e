#include "exchange/documentformat.h"
#include "measure/mdichild.h"
#include "scriptedprompts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

DocumentRow row(std::initializer_list<const char *> texts)
{
    DocumentRow cells;
    for (const char *text : texts) {
        if (text)
            cells << QString::fromUtf8(text);
        else
            cells << DocumentCell();
    }
    return cells;
}

// Readings as a window holds them after two plain readings, the second made the reference,
// and one judged sample; the texts carry everything a cell can hold.
DocumentContent sampleContent()
{
    DocumentContent content;
    content.plainCount = 2;
    content.standardCount = 7;
    content.sampleCount = 2;
    content.referenceRow = 1;
    content.standardGloss = 862;
    content.standard.columns = 5;
    content.standard.rows << row({"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "85.0"})
                          << row({"Gloss0001", "a, \"quoted\", b", "line one\nline two",
                                  "tab\there", "86.2"});
    content.sample.columns = 6;
    content.sample.rows << row({"Gloss0001", "a, \"quoted\", b", "line one\nline two", "tab\there",
                                "86.2", nullptr})
                        << row({"Sample0000", "光泽度 合格", "back\\slash \\N", "\r\n", "86.4",
                                "合格"})
                        << row({"", " spaces ", "\\", "", "86.7", "不合格"});
    // Both plain readings, at the plain counts they were filed at.
    content.chart << DocumentPoint{0, 85} << DocumentPoint{1, 86};
    return content;
}

QStringList cellTexts(QTableWidget *table)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem *item = table->item(r, c);
            texts << (item ? item->text() : QStringLiteral("<none>"));
        }
    }
    return texts;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

Q_DECLARE_METATYPE(DocumentContent)

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void encodingIsReadableText()
    {
        DocumentContent content;
        content.plainCount = 1;
        content.referenceRow = 0;
        content.standardGloss = 862;
        content.standard.columns = 5;
        content.standard.rows << row({"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2"});
        content.sample.columns = 6;
        content.sample.rows << row(
            {"Gloss0000", "2024/05/17 09:03:07", "60°", "25", "86.2", nullptr});
        content.chart << DocumentPoint{0, 86};

        QCOMPARE(encodeDocument(content),
                 QString::fromUtf8("Velmora document\t1\n"
                                   "counters\t1\t0\t0\n"
                                   "reference\t0\n"
                                   "standardGloss\t862\n"
                                   "standard\t5\t1\n"
                                   "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\n"
                                   "sample\t6\t1\n"
                                   "Gloss0000\t2024/05/17 09:03:07\t60°\t25\t86.2\t\\N\n"
                                   "chart\t1\n"
                                   "0\t86\n"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<DocumentContent>("content");
        QTest::newRow("empty window") << [] {
            DocumentContent content;
            content.standard.columns = 5;
            content.sample.columns = 6;
            return content;
        }();
        QTest::newRow("readings with awkward texts") << sampleContent();
        QTest::newRow("counters at their limits") << [] {
            DocumentContent content = sampleContent();
            content.plainCount = 65535;
            content.chart << DocumentPoint{65535, 6553};
            content.sampleCount = 65535;
            content.standardGloss = -2147483647 - 1;
            content.referenceRow = -1;
            return content;
        }();
    }

    void roundTrip()
    {
        QFETCH(DocumentContent, content);
        const DecodedDocument decoded = decodeDocument(encodeDocument(content));
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QVERIFY(decoded.content == content);
    }

    void crLfLineEnds()
    {
        QString text = encodeDocument(sampleContent());
        text.replace(u'\n', QStringLiteral("\r\n"));
        const DecodedDocument decoded = decodeDocument(text);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QVERIFY(decoded.content == sampleContent());
    }

    void refusedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");

        const QString good = encodeDocument(sampleContent());
        const QStringList lines = good.split(u'\n');
        auto withLine = [&](int index, const QString &line) {
            QStringList changed = lines;
            changed[index] = line;
            return changed.join(u'\n');
        };

        QTest::newRow("empty file") << QString() << "not a Velmora document";
        QTest::newRow("only a line end") << "\n"
                                         << "not a Velmora document";
        QTest::newRow("foreign text") << "name,gloss\nA,86.2\n"
                                      << "not a Velmora document";
        QTest::newRow("later version")
            << withLine(0, "Velmora document\t2") << "document version 2 is not supported";
        QTest::newRow("cut after the header") << lines.first() + "\n"
                                              << "line 2: the document ends too early";
        QTest::newRow("counters missing")
            << withLine(1, "reference\t1") << "line 2: \"counters\" expected";
        QTest::newRow("counter too big")
            << withLine(1, "counters\t65536\t0\t0") << "line 2: \"65536\" is not a number";
        QTest::newRow("counter not a number")
            << withLine(1, "counters\tx\t0\t0") << "line 2: \"x\" is not a number";
        QTest::newRow("counter short")
            << withLine(1, "counters\t1\t2") << "line 2: \"counters\" needs 3 values";
        QTest::newRow("reference outside the table")
            << withLine(2, "reference\t2") << "the reference row 2 is not in the standard table";
        QTest::newRow("row with a missing cell")
            << withLine(5, "Gloss0000\t2024/05/17 09:03:07\t60°\t25")
            << "line 6: 4 cells found where the table has 5 columns";
        QTest::newRow("broken escape") << withLine(5, "Gloss0000\t\\x\t60°\t25\t85.0")
                                       << "line 6: cell 2 has a broken backslash escape";
        QTest::newRow("backslash at the end")
            << withLine(5, "Gloss0000\tx\t60°\t25\t85.0\\") << "line 6: cell 5 has a broken";
        QTest::newRow("more rows announced than written")
            << withLine(4, "standard\t5\t3")
            << "line 8: 3 cells found where the table has 5 columns";
        QTest::newRow("fewer rows announced than written")
            << withLine(4, "standard\t5\t1") << "line 7: \"sample\" expected";
        QTest::newRow("rows cut off")
            << QStringList(lines.mid(0, 10)).join(u'\n') << "line 11: the document ends too early";
        QTest::newRow("chart missing")
            << QStringList(lines.mid(0, 11)).join(u'\n') << "line 12: the document ends too early";
        QTest::newRow("chart point too big")
            << withLine(12, "65536\t86") << "line 13: \"65536\" is not a number";
        QTest::newRow("chart point without value")
            << withLine(13, "1") << "line 14: a chart point needs a key and a value";
        QTest::newRow("text after the end") << good + "extra\n"
                                            << "line 15: unexpected text after the end";
    }

    void refusedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const DecodedDocument decoded = decodeDocument(text);
        QVERIFY(!decoded.ok());
        QVERIFY2(decoded.error.startsWith(reason), qPrintable(decoded.error));
        QVERIFY(decoded.content == DocumentContent());
    }

    void newDocumentsAreNumberedOnce()
    {
        QPointer<MdiChild> first = new MdiChild(nullptr);
        first->newDocument();
        const int number = QFileInfo(first->currentFile()).baseName().toInt();
        QVERIFY(number >= 1);
        QCOMPARE(first->currentFile(), QString("%1.txt").arg(number));
        QCOMPARE(first->displayName(), QString("%1.txt").arg(number));
        QVERIFY(first->isUntitled());
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());

        // The number of a closed window is not given out again.
        MdiChild second(nullptr);
        second.newDocument();
        QCOMPARE(second.currentFile(), QString("%1.txt").arg(number + 1));
    }

    void saveOfUntitledAsksForAName()
    {
        ScriptedPrompts prompts;
        MdiChild window(nullptr);
        window.newDocument();
        const QString defaultName = window.currentFile();

        QVERIFY(!window.saveDocument());
        QCOMPARE(prompts.files.size(), 1);
        const FileRequest request = prompts.files.first();
        QCOMPARE(request.kind, FileRequest::Save);
        QCOMPARE(request.parent, &window);
        QCOMPARE(request.caption, QString("Save As"));
        QCOMPARE(request.directory, defaultName);
        QCOMPARE(request.filter, QString());
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(window.isUntitled());
        QCOMPARE(window.currentFile(), defaultName);
    }

    void documentThroughARealFile()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MdiChild saved(nullptr);
        saved.newDocument();
        QString error;
        QVERIFY2(saved.applyDocumentContent(sampleContent(), error), qPrintable(error));

        const QString path = dir.filePath("readings.txt");
        prompts.answerFile(path);
        QVERIFY(saved.saveDocument());
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!saved.isUntitled());
        QCOMPARE(saved.currentFile(), QFileInfo(path).canonicalFilePath());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("Velmora document\t1\n"));
        QVERIFY(bytes.contains("光泽度 合格"));
        file.close();

        // Loaded through a path spelled another way, into a window that already holds rows.
        MdiChild loaded(nullptr);
        DocumentContent previous = sampleContent();
        previous.standard.rows.removeLast();
        previous.referenceRow = 0;
        QVERIFY(loaded.applyDocumentContent(previous, error));
        QVERIFY(loaded.loadDocument(dir.path() + "/./readings.txt"));
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!loaded.isUntitled());
        QCOMPARE(loaded.currentFile(), QFileInfo(path).canonicalFilePath());
        QCOMPARE(loaded.displayName(), QString("readings.txt"));

        QVERIFY(loaded.documentContent() == sampleContent());
        QCOMPARE(cellTexts(loaded.standardTable()), cellTexts(saved.standardTable()));
        QCOMPARE(cellTexts(loaded.sampleTable()), cellTexts(saved.sampleTable()));
        QCOMPARE(loaded.sampleTable()->item(1, 3)->text(), QString("\r\n"));
        QVERIFY(!loaded.sampleTable()->item(0, 5));
        QCOMPARE(loaded.standardTable()->currentRow(), 1);
        QVERIFY(loaded.standardTable()->selectionModel()->isRowSelected(1, QModelIndex()));
        QCOMPARE(loaded.standardTable()->item(1, 2)->textAlignment(), int(Qt::AlignCenter));

        // A titled document is written back to its own file without a dialog.
        QString changedError;
        DocumentContent changed = sampleContent();
        changed.standardGloss = 850;
        QVERIFY(loaded.applyDocumentContent(changed, changedError));
        QVERIFY(loaded.saveDocument());
        QCOMPARE(prompts.files.size(), 1);
        MdiChild reloaded(nullptr);
        QVERIFY(reloaded.loadDocument(path));
        QCOMPARE(reloaded.documentContent().standardGloss, 850);
    }

    void readingsContinueAfterLoad()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        const QString path = dir.filePath("continued.txt");
        writeFile(path, encodeDocument(sampleContent()).toUtf8());
        MdiChild window(nullptr);
        QVERIFY(window.loadDocument(path));
        auto *sampleButton = window.findChild<QPushButton *>("pushButton_sample");

        // Judged against the stored reference, named after the samples already taken.
        sampleButton->click();
        QCOMPARE(window.measuringMode(), MeasuringMode::Sample);
        window.addRecord("", "2024/05/17 10:00:00", "60°", 25, 863);
        QTableWidget *sample = window.sampleTable();
        QCOMPARE(sample->rowCount(), 4);
        QCOMPARE(sample->item(3, 0)->text(), QString("Sample0002"));
        QCOMPARE(sample->item(3, 5)->text(), QString("合格"));

        sampleButton->click();
        QCOMPARE(window.measuringMode(), MeasuringMode::Plain);
        window.addRecord("", "2024/05/17 10:01:00", "60°", 25, 870);
        QTableWidget *standard = window.standardTable();
        QCOMPARE(standard->rowCount(), 3);
        QCOMPARE(standard->item(2, 0)->text(), QString("Gloss0002"));
        const QList<DocumentPoint> chart = window.documentContent().chart;
        QCOMPARE(chart.size(), 3);
        QCOMPARE(chart.last(), (DocumentPoint{2, 87}));
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "No such file or directory";
        QTest::newRow("foreign") << QByteArray("PK\x03\x04 not a document")
                                 << "not a Velmora document";
        QTest::newRow("cut short") << encodeDocument(sampleContent()).toUtf8().left(100)
                                   << "line 6: 2 cells found where the table has 5 columns";
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("input.txt");
        if (!bytes.isEmpty())
            writeFile(path, bytes);

        ScriptedPrompts prompts;
        MdiChild window(nullptr);
        window.newDocument();
        const QString name = window.currentFile();
        QString error;
        QVERIFY(window.applyDocumentContent(sampleContent(), error));

        QVERIFY(!window.loadDocument(path));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest box = prompts.messages.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.parent, &window);
        QCOMPARE(box.title, QString("MDI"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const QString head = QString("Cannot read file %1:\n").arg(path);
        QVERIFY2(box.text.startsWith(head + reason), qPrintable(box.text));
        QVERIFY(box.text.endsWith("."));

        // Nothing of the faulty file reached the window.
        QVERIFY(window.documentContent() == sampleContent());
        QCOMPARE(window.currentFile(), name);
        QVERIFY(window.isUntitled());
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        ScriptedPrompts prompts;
        MdiChild window(nullptr);
        window.newDocument();
        const QString name = window.currentFile();
        const QString path = dir.filePath("no such folder/readings.txt");
        prompts.answerFile(path);

        QVERIFY(!window.saveDocumentAs());
        QCOMPARE(prompts.messages.size(), 1);
        const MessageRequest box = prompts.messages.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.parent, &window);
        QCOMPARE(box.title, QString("MDI"));
        QVERIFY2(box.text.startsWith(QString("Cannot write file %1:\n").arg(path)),
                 qPrintable(box.text));
        QVERIFY(window.isUntitled());
        QCOMPARE(window.currentFile(), name);
    }

    void tablesThatDoNotFitAreRefused()
    {
        MdiChild window(nullptr);
        QString error;
        QVERIFY(window.applyDocumentContent(sampleContent(), error));

        DocumentContent wide = sampleContent();
        wide.standard.columns = 6;
        for (DocumentRow &cells : wide.standard.rows)
            cells << QString("extra");
        QVERIFY(!window.applyDocumentContent(wide, error));
        QVERIFY(!error.isEmpty());

        DocumentContent ragged = sampleContent();
        ragged.sample.rows.last().removeLast();
        QVERIFY(!window.applyDocumentContent(ragged, error));

        QVERIFY(window.documentContent() == sampleContent());
    }
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
