#include "link/portentry.h"
#include "measure/mdichild.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// The measurement window's port selector and the port entry texts it lists.
class tst_PortSelector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void entryText_data();
    void entryText();
    void portName_data();
    void portName();

    void firstEntryBecomesCurrentAndOpens();
    void laterEntriesAppendWithoutChoosing();
    void removingTheCurrentEntryChoosesTheNext();
    void removingOtherOrUnknownEntries();
    void chosenText_data();
    void chosenText();
};

namespace {

QStringList emitted(const QSignalSpy &spy)
{
    QStringList names;
    for (const QList<QVariant> &arguments : spy)
        names.append(arguments.at(0).toString());
    return names;
}

QComboBox *selector(MdiChild &child)
{
    return child.findChild<QComboBox *>(QStringLiteral("comboBox"));
}

} // namespace

void tst_PortSelector::entryText_data()
{
    QTest::addColumn<QString>("snum");
    QTest::addColumn<QString>("com");
    QTest::addColumn<QString>("entry");
    QTest::newRow("serial and port") << "A1B2C3"
                                     << "COM3"
                                     << "A1B2C3(COM3)";
    QTest::newRow("no serial number") << ""
                                      << "COM7"
                                      << "(COM7)";
    QTest::newRow("device path") << "0001A"
                                 << "/dev/ttyUSB0"
                                 << "0001A(/dev/ttyUSB0)";
}

void tst_PortSelector::entryText()
{
    QFETCH(QString, snum);
    QFETCH(QString, com);
    QFETCH(QString, entry);
    QCOMPARE(portEntryText(snum, com), entry);
}

void tst_PortSelector::portName_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("namesPort");
    QTest::addColumn<QString>("com");
    QTest::newRow("entry") << "A1B2C3(COM3)" << true << "COM3";
    QTest::newRow("no serial number") << "(COM7)" << true << "COM7";
    QTest::newRow("device path") << "SIM1(/dev/pts/4)" << true << "/dev/pts/4";
    QTest::newRow("empty parentheses") << "A1()" << true << "";
    QTest::newRow("closing parenthesis missing") << "AB(COM3" << true << "";
    QTest::newRow("closing before opening") << "A)B(COM3" << true << "";
    QTest::newRow("closing before opening, then a pair") << "A)B(COM3)" << true << "";
    QTest::newRow("first pair counts") << "A(COM3)(COM4)" << true << "COM3";
    QTest::newRow("opening inside") << "A((COM3))" << true << "(COM3";
    QTest::newRow("no opening parenthesis") << "COM3" << false << "";
    QTest::newRow("closing only") << "COM3)" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void tst_PortSelector::portName()
{
    QFETCH(QString, entry);
    QFETCH(bool, namesPort);
    QFETCH(QString, com);
    const std::optional<QString> name = portNameFromEntry(entry);
    QCOMPARE(name.has_value(), namesPort);
    if (namesPort)
        QCOMPARE(*name, com);
}

void tst_PortSelector::firstEntryBecomesCurrentAndOpens()
{
    MdiChild child(nullptr);
    QSignalSpy requests(&child, &MdiChild::portChosen);

    child.updateComInfo(QStringLiteral("A1B2C3"), QStringLiteral("COM3"));
    child.updateComInfo(QStringLiteral("A1B2C3"), QStringLiteral("COM3"));

    QCOMPARE(selector(child)->count(), 1);
    QCOMPARE(selector(child)->currentText(), QStringLiteral("A1B2C3(COM3)"));
    QCOMPARE(emitted(requests), QStringList{"COM3"});
}

void tst_PortSelector::laterEntriesAppendWithoutChoosing()
{
    MdiChild child(nullptr);
    child.updateComInfo(QStringLiteral("A1B2C3"), QStringLiteral("COM3"));
    QSignalSpy requests(&child, &MdiChild::portChosen);

    child.updateComInfo(QString(), QStringLiteral("COM7"));
    child.updateComInfo(QStringLiteral("A1B2C3"), QStringLiteral("COM4"));

    QComboBox *box = selector(child);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(1), QStringLiteral("(COM7)"));
    QCOMPARE(box->itemText(2), QStringLiteral("A1B2C3(COM4)"));
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(requests.isEmpty());

    box->setCurrentIndex(1);
    QCOMPARE(emitted(requests), QStringList{"COM7"});
}

void tst_PortSelector::removingTheCurrentEntryChoosesTheNext()
{
    MdiChild child(nullptr);
    child.updateComInfo(QStringLiteral("A"), QStringLiteral("COM3"));
    child.updateComInfo(QStringLiteral("B"), QStringLiteral("COM4"));
    QSignalSpy requests(&child, &MdiChild::portChosen);

    child.removeComInfo(QStringLiteral("A"), QStringLiteral("COM3"));

    QCOMPARE(selector(child)->count(), 1);
    QCOMPARE(selector(child)->currentText(), QStringLiteral("B(COM4)"));
    QCOMPARE(emitted(requests), QStringList{"COM4"});

    // The last entry gone leaves nothing to open.
    child.removeComInfo(QStringLiteral("B"), QStringLiteral("COM4"));
    QCOMPARE(selector(child)->count(), 0);
    QCOMPARE(emitted(requests), QStringList{"COM4"});
}

void tst_PortSelector::removingOtherOrUnknownEntries()
{
    MdiChild child(nullptr);
    child.updateComInfo(QStringLiteral("A"), QStringLiteral("COM3"));
    child.updateComInfo(QStringLiteral("B"), QStringLiteral("COM4"));
    QSignalSpy requests(&child, &MdiChild::portChosen);

    // Only the exact entry text is withdrawn.
    child.removeComInfo(QStringLiteral("b"), QStringLiteral("COM4"));
    child.removeComInfo(QString(), QStringLiteral("COM3"));
    QCOMPARE(selector(child)->count(), 2);

    child.removeComInfo(QStringLiteral("B"), QStringLiteral("COM4"));
    QCOMPARE(selector(child)->count(), 1);
    QCOMPARE(selector(child)->currentText(), QStringLiteral("A(COM3)"));
    QVERIFY(requests.isEmpty());
}

void tst_PortSelector::chosenText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("entry") << "A1B2C3(COM3)" << QStringList{"COM3"};
    QTest::newRow("without parentheses") << "COM3" << QStringList();
    QTest::newRow("closing parenthesis missing") << "AB(COM3" << QStringList{""};
    QTest::newRow("empty selector") << "" << QStringList();
}

void tst_PortSelector::chosenText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, requests);
    MdiChild child(nullptr);
    QSignalSpy spy(&child, &MdiChild::portChosen);

    QVERIFY(
        QMetaObject::invokeMethod(&child, "on_comboBox_currentTextChanged", Q_ARG(QString, text)));

    QCOMPARE(emitted(spy), requests);
}

QTEST_MAIN(tst_PortSelector)
#include "tst_portselector.moc"
