/*
 * Translates uevents into port and interface notifications. decode() sorts by action and
 * subsystem, names a tty after its device path, and leaves USB devices to decodeUsbDevice(), which
 * builds a Windows-style interface path from the identifiers and serial number. The serial numbers
 * remembered by device path link an arrival to its later removal, so one decoder must see both
 * events in order.
 */
#include "link/ueventdecoder.h"

#include <QList>

namespace {

const QString usbDeviceInterfaceClass = QStringLiteral("{a5dcbf10-6530-11d2-901f-00c04fb951ed}");

// Accepts hex of up to 16 bits: "1a2" gives 0x01A2, while "10000", empty text and non-hex text
// give nothing.
std::optional<quint16> parseHexId(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

QString lastPathComponent(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

QHash<QString, QString> parseProperties(const QByteArray &text)
{
    QHash<QString, QString> properties;
    QByteArray normalised = text;
    normalised.replace('\0', '\n');
    const QList<QByteArray> lines = normalised.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype equals = line.indexOf('=');
        // Skips lines with no equals sign or no key. Only the first sign separates, so a value may
        // contain others.
        if (equals <= 0)
            continue;
        properties.insert(QString::fromUtf8(line.left(equals)).trimmed(),
                          QString::fromUtf8(line.mid(equals + 1)).trimmed());
    }
    return properties;
}

QString usbInterfacePath(quint16 vendorId, quint16 productId, const QString &serialNumber)
{
    // Vendor 0x1a2 and product 0x3 give VID_01A2&PID_0003. Only this part is put in upper case;
    // the serial number and the class keep theirs.
    const QString hardwareId = QStringLiteral("VID_%1&PID_%2")
                                   .arg(vendorId, 4, 16, QLatin1Char('0'))
                                   .arg(productId, 4, 16, QLatin1Char('0'))
                                   .toUpper();
    // An empty serial number still keeps its place between two # signs, so the segments behind it
    // do not move.
    return QStringList{QStringLiteral("\\\\?\\USB"), hardwareId, serialNumber,
                       usbDeviceInterfaceClass}
        .join(QLatin1Char('#'));
}

std::optional<DeviceNotification> UeventDecoder::decode(const Uevent &uevent)
{
    const QString action = uevent.properties.value(QStringLiteral("ACTION"));
    myUSB::Event event;
    if (action == QLatin1String("add"))
        event = myUSB::Event::Arrival;
    else if (action == QLatin1String("remove"))
        event = myUSB::Event::Removal;
    else
        return std::nullopt;

    const QString subsystem = uevent.properties.value(QStringLiteral("SUBSYSTEM"));
    // A usb event of another device type passes on to the tty test and is rejected there.
    if (subsystem == QLatin1String("usb") &&
        uevent.properties.value(QStringLiteral("DEVTYPE")) == QLatin1String("usb_device"))
        return decodeUsbDevice(event, uevent);
    if (subsystem != QLatin1String("tty"))
        return std::nullopt;

    const QString devpath = uevent.properties.value(QStringLiteral("DEVPATH"));
    // Virtual terminals, the console and ptmx live under /devices/virtual: no serial lines.
    if (devpath.startsWith(QLatin1String("/devices/virtual/")))
        return std::nullopt;
    // The sysname is what QSerialPortInfo calls the port; the kernel's DEVNAME is relative to
    // /dev while udev's is absolute, so the devpath is the steadier source.
    QString portName = lastPathComponent(devpath);
    // Taking the last component makes "/dev/ttyUSB0" and "ttyUSB0" give the same name.
    if (portName.isEmpty())
        portName = lastPathComponent(uevent.properties.value(QStringLiteral("DEVNAME")));
    if (portName.isEmpty())
        return std::nullopt;
    return DeviceNotification{event, myUSB::DeviceType::Port, portName};
}

std::optional<DeviceNotification> UeventDecoder::decodeUsbDevice(myUSB::Event event,
                                                                 const Uevent &uevent)
{
    // PRODUCT is vendor/product/release in hex without leading zeros; it comes with every
    // uevent, including the removal whose sysfs attributes can no longer be read.
    const QStringList product =
        uevent.properties.value(QStringLiteral("PRODUCT")).split(QLatin1Char('/'));
    // The sysfs value is preferred. Failing that, a PRODUCT of 1a2/3/100 gives vendor 0x01A2 and
    // product 0x0003; a missing part reads as empty text, which does not parse.
    std::optional<quint16> vendorId =
        parseHexId(uevent.attributes.value(QStringLiteral("idVendor")));
    if (!vendorId)
        vendorId = parseHexId(product.value(0));
    std::optional<quint16> productId =
        parseHexId(uevent.attributes.value(QStringLiteral("idProduct")));
    if (!productId)
        productId = parseHexId(product.value(1));
    if (!vendorId || !productId)
        return std::nullopt;

    const QString devpath = uevent.properties.value(QStringLiteral("DEVPATH"));
    QString serialNumber;
    if (event == myUSB::Event::Arrival) {
        serialNumber = uevent.attributes.value(QStringLiteral("serial"));
        // Stored even when empty, and a repeated arrival on the same path replaces the earlier
        // entry.
        serialByDevpath.insert(devpath, serialNumber);
    } else {
        // A serial number still readable wins over the remembered one. A device whose arrival was
        // not seen gets an empty one, so its path carries no serial number.
        serialNumber =
            uevent.attributes.value(QStringLiteral("serial"), serialByDevpath.value(devpath));
        // Dropped only after the lookup above; this keeps the table to devices still present.
        serialByDevpath.remove(devpath);
    }
    return DeviceNotification{event, myUSB::DeviceType::Interface,
                              usbInterfacePath(*vendorId, *productId, serialNumber)};
}
