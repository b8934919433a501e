/*
 * Checks how a port entry is written as text and parsed back, and how the selector in each
 * measurement window follows a shared PortListModel. The text tests call the two conversion
 * functions directly with tables of cases. The window tests fill a model, hand it to MdiChild with
 * the row of the open port, and read the combo box itself, so they cover what the user would see.
 * Choices travel the other way, as a portRowChosen signal carrying the row.
 */
#include "link/portentry.h"
#include "link/portlistmodel.h"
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

    void laterWindowListsThePortsAtOnce();
    void onlyAUsersChoiceAsksForAPort();
};

namespace {

QStringList entries(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

QComboBox *selector(MdiChild &child)
{
    return child.findChild<QComboBox *>(QStringLiteral("comboBox"));
}

} // namespace

// The parentheses are written even without a serial number, so "(COM7)" can still be parsed back
// to its port.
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

// The name is what stands between the first "(" and the first ")". Without any "(" there is no
// value at all; with one, a ")" that is missing or comes earlier gives an empty name. So
// "A)B(COM3)" yields "" because its first ")" precedes the "(", and "A((COM3))" yields "(COM3".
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
    // The name may be dereferenced only when there is one.
    if (namesPort)
        QCOMPARE(*name, com);
}

// Every window's selector is a view of the one list: a window opened later lists the ports at
// once and shows the open one.
void tst_PortSelector::laterWindowListsThePortsAtOnce()
{
    // Declared before the windows, so it is destroyed after them and outlives the selectors that
    // show it.
    PortListModel ports;
    ports.add(PortEntry{"SIM1", "/dev/pts/4"});
    ports.add(PortEntry{"A1B2C3", "COM3"});
    MdiChild first(nullptr);
    first.showPorts(&ports, 1);
    MdiChild later(nullptr);
    later.showPorts(&ports, 1);
    for (MdiChild *child : {&first, &later}) {
        QCOMPARE(entries(*selector(*child)), (QStringList{"SIM1(/dev/pts/4)", "A1B2C3(COM3)"}));
        QCOMPARE(selector(*child)->currentIndex(), 1);
    }
    // A device that arrives is listed in both.
    ports.add(PortEntry{"Z9", "COM9"});
    QCOMPARE(entries(*selector(later)).last(), QString("Z9(COM9)"));
}

// Only a user's choice asks for a port; the selector following the open port asks nothing.
void tst_PortSelector::onlyAUsersChoiceAsksForAPort()
{
    PortListModel ports;
    ports.add(PortEntry{"SIM1", "/dev/pts/4"});
    ports.add(PortEntry{"A1B2C3", "COM3"});
    MdiChild child(nullptr);
    // Spying starts before showPorts(), so a signal sent while the list is being attached would be
    // counted too.
    QSignalSpy chosen(&child, &MdiChild::portRowChosen);
    child.showPorts(&ports, 0);
    child.showPortRow(1);
    QCOMPARE(selector(child)->currentIndex(), 1);
    QCOMPARE(chosen.size(), 0);

    // QComboBox sends activated() only for a user's choice, unlike currentIndexChanged(), which
    // also follows changes made by code. Emitting it here stands for the user picking row 0.
    emit selector(child)->activated(0);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toInt(), 0);
}

QTEST_MAIN(tst_PortSelector)
#include "tst_portselector.moc"
