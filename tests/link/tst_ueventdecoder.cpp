/*
 * Replays recorded uevents through parseProperties and UeventDecoder and compares the
 * notifications that come out. Each record holds the event text and the sysfs attributes readable
 * at that moment; both are parsed into a Uevent and given to the decoder in order. A usb_device
 * event becomes an interface notification with a Windows-style device path, a USB serial tty
 * becomes a port notification, and the rest must yield nothing. The decoder keeps the serial
 * number seen at arrival for use at removal, so the order of events within a row matters.
 */
#include "link/ueventdecoder.h"

#include <QList>
#include <QtTest>

// Recorded kernel and udev uevents of USB serial adapters through the decoding the hot-plug
// monitor uses.
class tst_UeventDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
};

namespace {

// One uevent as received, with the sysfs attributes that could be read for it at the time.
struct Recorded
{
    // One KEY=value pair per line. Kernel events start with an action@path line that has no equals
    // sign, while the one from the udev daemon has no such line, so parsing must cope with both.
    QByteArray text;
    // Written in the same KEY=value form, so one parser reads both fields. Empty where no
    // attributes could be read or none matter.
    QByteArray attributes;
};

// The Windows interface class GUID for USB devices, with the # that separates it from the serial
// number in a device path.
const QString usbClass = QStringLiteral("#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");

// An FTDI adapter with a serial number, plugged into port 1-2.
const Recorded ftdiAdd{"add@/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                       "ACTION=add\n"
                       "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                       "SUBSYSTEM=usb\n"
                       "MAJOR=189\n"
                       "MINOR=3\n"
                       "DEVNAME=bus/usb/001/004\n"
                       "DEVTYPE=usb_device\n"
                       "PRODUCT=403/6001/600\n"
                       "TYPE=0/0/0\n"
                       "BUSNUM=001\n"
                       "DEVNUM=004\n"
                       "SEQNUM=5173\n",
                       "idVendor=0403\nidProduct=6001\nserial=A50285BI\n"};
// Shares SUBSYSTEM and PRODUCT with the device's own event and differs in DEVTYPE. Taking it for
// the device would announce one adapter twice.
const Recorded ftdiInterfaceAdd{"add@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0\n"
                                "ACTION=add\n"
                                "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0\n"
                                "SUBSYSTEM=usb\n"
                                "DEVTYPE=usb_interface\n"
                                "PRODUCT=403/6001/600\n"
                                "TYPE=0/0/0\n"
                                "INTERFACE=255/255/255\n"
                                "MODALIAS=usb:v0403p6001d0600dc00dsc00dp00icFFiscFFipFFin00\n"
                                "SEQNUM=5174\n",
                                {}};
// Its path already ends in ttyUSB0, but this is the driver's node and not the tty. Going by the
// last path element would announce the port twice, once here and once for the tty.
const Recorded ftdiSerialAdd{"add@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0\n"
                             "ACTION=add\n"
                             "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0\n"
                             "SUBSYSTEM=usb-serial\n"
                             "SEQNUM=5176\n",
                             {}};
// Same device, same DEVTYPE and readable attributes as at arrival, so ACTION is what must keep it
// from counting as a second arrival.
const Recorded ftdiBind{"bind@/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                        "ACTION=bind\n"
                        "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                        "SUBSYSTEM=usb\n"
                        "DEVTYPE=usb_device\n"
                        "DRIVER=usb\n"
                        "PRODUCT=403/6001/600\n"
                        "SEQNUM=5180\n",
                        "idVendor=0403\nidProduct=6001\nserial=A50285BI\n"};
const Recorded ftdiTtyAdd{
    "add@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0\n"
    "ACTION=add\n"
    "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0\n"
    "SUBSYSTEM=tty\n"
    "MAJOR=188\n"
    "MINOR=0\n"
    "DEVNAME=ttyUSB0\n"
    "SEQNUM=5177\n",
    {}};
// Carries DEVNAME just like the arrival, so naming the port at removal needs no memory of earlier
// events.
const Recorded ftdiTtyRemove{
    "remove@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0\n"
    "ACTION=remove\n"
    "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0\n"
    "SUBSYSTEM=tty\n"
    "MAJOR=188\n"
    "MINOR=0\n"
    "DEVNAME=ttyUSB0\n"
    "SEQNUM=5190\n",
    {}};
const Recorded ftdiSerialRemove{
    "remove@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0\n"
    "ACTION=remove\n"
    "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0\n"
    "SUBSYSTEM=usb-serial\n"
    "SEQNUM=5191\n",
    {}};
const Recorded ftdiInterfaceRemove{"remove@/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0\n"
                                   "ACTION=remove\n"
                                   "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0\n"
                                   "SUBSYSTEM=usb\n"
                                   "DEVTYPE=usb_interface\n"
                                   "PRODUCT=403/6001/600\n"
                                   "TYPE=0/0/0\n"
                                   "INTERFACE=255/255/255\n"
                                   "SEQNUM=5193\n",
                                   {}};
// sysfs is gone by the time a removal is read: no attributes.
const Recorded ftdiRemove{"remove@/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                          "ACTION=remove\n"
                          "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                          "SUBSYSTEM=usb\n"
                          "MAJOR=189\n"
                          "MINOR=3\n"
                          "DEVNAME=bus/usb/001/004\n"
                          "DEVTYPE=usb_device\n"
                          "PRODUCT=403/6001/600\n"
                          "TYPE=0/0/0\n"
                          "BUSNUM=001\n"
                          "DEVNUM=004\n"
                          "SEQNUM=5194\n",
                          {}};

// A CH340 adapter, which has no serial number, in the same port 1-2.
const Recorded ch340Add{"add@/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                        "ACTION=add\n"
                        "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                        "SUBSYSTEM=usb\n"
                        "DEVNAME=bus/usb/001/007\n"
                        "DEVTYPE=usb_device\n"
                        "PRODUCT=1a86/7523/264\n"
                        "TYPE=255/0/0\n"
                        "SEQNUM=6001\n",
                        "idVendor=1a86\nidProduct=7523\n"};
// Has the same DEVPATH as the FTDI adapter's events, which makes a serial number left over from
// that adapter visible in the result.
const Recorded ch340Remove{"remove@/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                           "ACTION=remove\n"
                           "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
                           "SUBSYSTEM=usb\n"
                           "DEVNAME=bus/usb/001/007\n"
                           "DEVTYPE=usb_device\n"
                           "PRODUCT=1a86/7523/264\n"
                           "TYPE=255/0/0\n"
                           "SEQNUM=6020\n",
                           {}};

// A CDC ACM instrument in port 1-3.
const Recorded acmTtyAdd{"add@/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0\n"
                         "ACTION=add\n"
                         "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0\n"
                         "SUBSYSTEM=tty\n"
                         "MAJOR=166\n"
                         "MINOR=0\n"
                         "DEVNAME=ttyACM0\n"
                         "SEQNUM=7002\n",
                         {}};
// The tty hangs directly below the USB interface, with no ttyUSB-style node in between, so the
// decoder cannot rely on one being in the path.
const Recorded acmTtyRemove{
    "remove@/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0\n"
    "ACTION=remove\n"
    "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0\n"
    "SUBSYSTEM=tty\n"
    "MAJOR=166\n"
    "MINOR=0\n"
    "DEVNAME=ttyACM0\n"
    "SEQNUM=7010\n",
    {}};
// As the udev daemon passes it on: absolute DEVNAME, extra ID_ properties.
const Recorded acmTtyAddByUdev{
    "ACTION=add\n"
    "DEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/tty/ttyACM0\n"
    "SUBSYSTEM=tty\n"
    "DEVNAME=/dev/ttyACM0\n"
    "SEQNUM=7002\n"
    "USEC_INITIALIZED=81234567\n"
    "ID_VENDOR_ID=2e8a\n"
    "ID_MODEL_ID=000a\n"
    "ID_SERIAL_SHORT=E6614C311B5A8B25\n"
    "ID_BUS=usb\n"
    "DEVLINKS=/dev/serial/by-id/usb-Velmora_GM-if00\n",
    {}};

// The ids take four upper-case hex digits, so PRODUCT=403/6001/600 has to become VID_0403 and
// PID_6001. An empty serial leaves its place empty: PID_6001##{...}.
QString ftdiPath(const QString &serial)
{
    return "\\\\?\\USB#VID_0403&PID_6001#" + serial + usbClass;
}
QString ch340Path()
{
    // The two # in a row mark the missing serial number. The ids appear in capitals although the
    // uevent spells them 1a86.
    return "\\\\?\\USB#VID_1A86&PID_7523#" + usbClass;
}

// Turns a notification into one line such as "arrival port ttyUSB0", so that a whole row compares
// as a string list and a failure is readable.
QString describe(const DeviceNotification &notification)
{
    return QStringList{notification.event == myUSB::Event::Arrival ? "arrival" : "removal",
                       notification.type == myUSB::DeviceType::Port ? "port" : "interface",
                       notification.name}
        .join(' ');
}

} // namespace

// Lets QList<Recorded> serve as a test data column. It has to stand at global scope, outside the
// unnamed namespace, and before the first addColumn that uses the type.
Q_DECLARE_METATYPE(Recorded)

void tst_UeventDecoder::decode_data()
{
    // A row lists uevents in the order of receipt and the notifications expected from all of them
    // together. Ignored events add nothing, so the two lists need not be equally long.
    QTest::addColumn<QList<Recorded>>("uevents");
    QTest::addColumn<QStringList>("notifications");

    QTest::newRow("usb_device arrival with serial")
        << QList<Recorded>{ftdiAdd} << QStringList{"arrival interface " + ftdiPath("A50285BI")};
    // A copy, so the shared record keeps its newlines. Only the separators change, and the result
    // must be the same as in the row above.
    QByteArray netlink = ftdiAdd.text;
    netlink.replace('\n', '\0');
    QTest::newRow("NUL-separated as the kernel sends it")
        << QList<Recorded>{{netlink, ftdiAdd.attributes}}
        << QStringList{"arrival interface " + ftdiPath("A50285BI")};
    QTest::newRow("usb_device arrival without serial")
        << QList<Recorded>{ch340Add} << QStringList{"arrival interface " + ch340Path()};
    // Without attributes, vendor and product can only come from PRODUCT, whose ids have to lead to
    // the same path.
    QTest::newRow("usb_device arrival read after sysfs went")
        << QList<Recorded>{{ch340Add.text, {}}} << QStringList{"arrival interface " + ch340Path()};
    // The removal record has no attributes, so the serial in its path must have been remembered
    // from the arrival. It has to match, or the receiver could not tell which device left.
    QTest::newRow("usb_device removal keeps the serial seen at arrival")
        << QList<Recorded>{ftdiAdd, ftdiRemove}
        << QStringList{"arrival interface " + ftdiPath("A50285BI"),
                       "removal interface " + ftdiPath("A50285BI")};
    // With nothing remembered, the removal is still announced, with an empty serial and the ids
    // taken from PRODUCT.
    QTest::newRow("usb_device removal never seen arriving")
        << QList<Recorded>{ftdiRemove} << QStringList{"removal interface " + ftdiPath(QString())};
    // The second adapter uses the same port and path. If the first one's serial outlived its
    // removal, the CH340 removal would come out with A50285BI in it.
    QTest::newRow("serial forgotten once its device left")
        << QList<Recorded>{ftdiAdd, ftdiRemove, ch340Add, ch340Remove}
        << QStringList{"arrival interface " + ftdiPath("A50285BI"),
                       "removal interface " + ftdiPath("A50285BI"),
                       "arrival interface " + ch340Path(), "removal interface " + ch340Path()};
    // No usb_device event comes first: a port is recognised from its own event alone.
    QTest::newRow("tty ttyUSB0 arrival and removal")
        << QList<Recorded>{ftdiTtyAdd, ftdiTtyRemove}
        << QStringList{"arrival port ttyUSB0", "removal port ttyUSB0"};
    QTest::newRow("tty ttyACM0 arrival and removal")
        << QList<Recorded>{acmTtyAdd, acmTtyRemove}
        << QStringList{"arrival port ttyACM0", "removal port ttyACM0"};
    // /dev/ttyACM0 must be cut down to ttyACM0, so that the port has the same name whether the
    // kernel or the daemon reports it.
    QTest::newRow("tty from the udev daemon")
        << QList<Recorded>{acmTtyAddByUdev} << QStringList{"arrival port ttyACM0"};
    QTest::newRow("usb_interface ignored")
        << QList<Recorded>{ftdiInterfaceAdd, ftdiInterfaceRemove} << QStringList{};
    QTest::newRow("usb-serial ignored")
        << QList<Recorded>{ftdiSerialAdd, ftdiSerialRemove} << QStringList{};
    QTest::newRow("bind ignored") << QList<Recorded>{ftdiBind} << QStringList{};
    // The same tty as in the arrival row above, so the action alone decides that nothing is
    // announced.
    QTest::newRow("change of a tty ignored")
        << QList<Recorded>{{"ACTION=change\nDEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-3/"
                            "1-3:1.0/tty/ttyACM0\nSUBSYSTEM=tty\nDEVNAME=ttyACM0\n",
                            {}}}
        << QStringList{};
    // Subsystem and action match those of a serial port. What sets it apart is the path under
    // /devices/virtual and the name tty5.
    QTest::newRow("virtual terminal ignored")
        << QList<Recorded>{{"ACTION=add\nDEVPATH=/devices/virtual/tty/"
                            "tty5\nSUBSYSTEM=tty\nDEVNAME=tty5\n",
                            {}}}
        << QStringList{};
    // Near misses: the network event has an INTERFACE key, and the input event lies below a USB
    // device. Neither makes a USB serial adapter.
    QTest::newRow("other subsystems ignored")
        << QList<Recorded>{{"ACTION=add\nDEVPATH=/devices/virtual/net/dummy0\nSUBSYSTEM=net\n"
                            "INTERFACE=dummy0\nIFINDEX=5\n",
                            {}},
                           {"ACTION=add\nDEVPATH=/devices/pci0000:00/0000:00:14.0/usb1/1-4/"
                            "1-4:1.0/0003:046D:C52B.0001/input/input7/event5\nSUBSYSTEM=input\n"
                            "DEVNAME=input/event5\n",
                            {}},
                           {"ACTION=add\nDEVPATH=/devices/virtual/block/loop0\nSUBSYSTEM=block\n"
                            "DEVTYPE=disk\nDEVNAME=loop0\n",
                            {}}}
        << QStringList{};
    // The whole sequence for one adapter: nine uevents give four notifications. Their order must
    // survive, device before port on arrival and port before device on removal.
    QTest::newRow("plugging and pulling an FTDI adapter")
        << QList<Recorded>{ftdiAdd,   ftdiInterfaceAdd, ftdiSerialAdd,    ftdiTtyAdd,
                           ftdiBind,  ftdiTtyRemove,    ftdiSerialRemove, ftdiInterfaceRemove,
                           ftdiRemove}
        << QStringList{"arrival interface " + ftdiPath("A50285BI"), "arrival port ttyUSB0",
                       "removal port ttyUSB0", "removal interface " + ftdiPath("A50285BI")};
}

void tst_UeventDecoder::decode()
{
    QFETCH(QList<Recorded>, uevents);
    QFETCH(QStringList, notifications);

    // One decoder for the whole row, so that it can carry a serial from arrival to removal. A new
    // one per row keeps that memory from reaching the next row.
    UeventDecoder decoder;
    QStringList decoded;
    for (const Recorded &recorded : uevents) {
        const Uevent uevent{parseProperties(recorded.text), parseProperties(recorded.attributes)};
        // An ignored uevent returns no value and leaves no trace in the list.
        if (const auto notification = decoder.decode(uevent))
            decoded.append(describe(*notification));
    }
    // Compared after the last uevent, so missing, surplus and reordered notifications all fail the
    // row.
    QCOMPARE(decoded, notifications);
}

QTEST_MAIN(tst_UeventDecoder)
#include "tst_ueventdecoder.moc"
