/*
 * Checks the functions that build command frames and decode what the instrument sends, working on
 * byte arrays alone. The tests come in pairs: a _data slot fills a table with input bytes and
 * expected results, and Qt Test runs the slot of the same name once per row. Measurements, product
 * information and whole frames are compared as the text that describe() makes of a BurstEvent, so
 * one string covers several decoded fields. A refusal to decode is written in the tables as an
 * empty string, or as -1 for packed decimals.
 */
#include "eventtext.h"
#include "link/wireformat.h"

#include <QTest>

namespace {

QByteArray hex(const char *text)
{
    // fromHex() skips characters that are not hex digits, so the spaces between the bytes are
    // harmless.
    return QByteArray::fromHex(text);
}

// A measurement frame as the instrument sends it, fields at their fixed offsets.
QByteArray measurementFrame(const char *nameHex, const char *dateHex, const char *angleTempGlossHex)
{
    // The name must come to 10 bytes and the date to 6, because nothing here pads them. With 4
    // bytes for angle, temperature and gloss, the total is 6 + 10 + 6 + 4 + 3 = 29, the 0x1D at
    // offset 3.
    return hex("55 C1 00 1D 00 00") + hex(nameHex) + hex(dateHex) + hex(angleTempGlossHex) +
           hex("FF FF FF");
}

// "VG-60", 2024/05/17 09:03:07, 60°, 23, gloss 5E 03.
QByteArray measurementWithGloss(const char *glossHex)
{
    // The temporary QByteArray lives until the whole expression ends, so the pointer from
    // constData() stays valid during the call.
    return measurementFrame("56 47 2D 36 30 00 00 00 00 00", "24 05 17 09 03 07",
                            QByteArray("3C 17 " + QByteArray(glossHex)).constData());
}

// Seven bytes in all, matching the 07 at offset 3. There is no payload between the head and the
// three FF bytes.
const QByteArray heartbeat = hex("55 CF 00 07 FF FF FF");

// The degree sign takes two bytes in UTF-8, hence fromUtf8(). The 862 is the raw gloss, 0x035E,
// not yet divided by ten.
const QString record862 = QString::fromUtf8("record VG-60|2024/05/17 09:03:07|60°|23|862");

} // namespace

class tst_WireFormat : public QObject
{
    Q_OBJECT

private slots:
    void crc16_data();
    void crc16();
    void encodeCommandFrame_data();
    void encodeCommandFrame();
    void decodePackedDecimal_data();
    void decodePackedDecimal();
    void decodeMeasurement_data();
    void decodeMeasurement();
    void decodeProductInfo_data();
    void decodeProductInfo();
    void decodeFrame_data();
    void decodeFrame();
};

void tst_WireFormat::crc16_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");

    // 0x29B1 is the well-known result for these nine digits with polynomial 0x1021 and initial
    // value 0xFFFF, which tells this CRC-16 apart from its variants.
    QTest::newRow("check value") << QByteArray("123456789") << 0x29B1;
    QTest::newRow("nothing leaves the initial value") << QByteArray() << 0xFFFF;
    // The heads are the first 9 bytes of the 11-byte command frames, starting with the 55, so
    // these rows also fix which bytes the checksum covers.
    QTest::newRow("connect head") << hex("55 C0 C0 0B 00 00 00 00 00") << 0xDD7F;
    QTest::newRow("measure head") << hex("55 C1 00 0B 00 00 00 00 00") << 0xECB9;
    QTest::newRow("standardise head") << hex("55 C2 00 0B 00 00 00 00 00") << 0x24CC;
    QTest::newRow("heartbeat answer head") << hex("55 CF 00 0B 00 00 00 00 00") << 0x72A8;
}

void tst_WireFormat::crc16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    // Widening to int gives both sides of QCOMPARE the same type, and the expected value 0xFFFF
    // stays positive.
    QCOMPARE(int(wire::crc16(bytes)), crc);
}

// A command frame is 55, two command bytes, the total length 0B (11), five zero bytes and the CRC
// of those nine bytes. The CRC goes high byte first: 0xDD7F is sent as DD 7F, the opposite of the
// gloss value in a measurement.
void tst_WireFormat::encodeCommandFrame_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("connect") << wire::ConnectCommand.toByteArray()
                             << hex("55 C0 C0 0B 00 00 00 00 00 DD 7F");
    QTest::newRow("measure") << wire::MeasureCommand.toByteArray()
                             << hex("55 C1 00 0B 00 00 00 00 00 EC B9");
    QTest::newRow("standardise") << wire::StandardiseCommand.toByteArray()
                                 << hex("55 C2 00 0B 00 00 00 00 00 24 CC");
    QTest::newRow("heartbeat answer")
        << wire::HeartbeatAnswer.toByteArray() << hex("55 CF 00 0B 00 00 00 00 00 72 A8");
    // The missing second byte is sent as 00, so C1 alone gives the same frame as the measure
    // command.
    QTest::newRow("one-byte command takes parameter 0")
        << QByteArray::fromHex("c1") << hex("55 C1 00 0B 00 00 00 00 00 EC B9");
}

void tst_WireFormat::encodeCommandFrame()
{
    QFETCH(QByteArray, cmd);
    QFETCH(QByteArray, frame);
    // Comparing spaced hex text makes a mismatch show up as readable bytes.
    QCOMPARE(wire::encodeCommandFrame(cmd).toHex(' '), frame.toHex(' '));
}

// Packed decimal keeps one decimal digit in each nibble, so 0x24 means 2 * 10 + 4 = 24 and not 36.
// A nibble above 9 in either half makes the byte invalid.
void tst_WireFormat::decodePackedDecimal_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value"); // -1: not packed decimal

    QTest::newRow("24") << 0x24 << 24;
    QTest::newRow("00") << 0x00 << 0;
    QTest::newRow("99") << 0x99 << 99;
    QTest::newRow("07") << 0x07 << 7;
    QTest::newRow("low nibble A") << 0x3A << -1;
    QTest::newRow("high nibble A") << 0xA0 << -1;
    QTest::newRow("FF") << 0xFF << -1;
}

void tst_WireFormat::decodePackedDecimal()
{
    QFETCH(int, byte);
    QFETCH(int, value);
    const std::optional<int> decoded = wire::decodePackedDecimal(uchar(byte));
    // A valid byte decodes to 0 through 99, so -1 can stand for the empty optional without hiding
    // a real value.
    QCOMPARE(decoded.value_or(-1), value);
}

// Offsets in the frame: name 6 to 15, date 16 to 21, angle 22, temperature 23, gloss 24 and 25.
// The date bytes are packed decimal, while angle, temperature and gloss are plain binary. The
// gloss has its low byte first: 5E 03 is 0x035E, which is 862.
void tst_WireFormat::decodeMeasurement_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("record"); // empty: no record

    const char *vg60 = "56 47 2D 36 30 00 00 00 00 00";
    QTest::newRow("5E 03 gives 862")
        << measurementFrame(vg60, "24 05 17 09 03 07", "3C 17 5E 03") << record862;
    QTest::newRow("end of year, 20°, E8 03 gives 1000")
        << measurementFrame(vg60, "24 12 31 23 59 59", "14 19 E8 03")
        << QString::fromUtf8("record VG-60|2024/12/31 23:59:59|20°|25|1000");
    // The angle is a signed byte: 0xEC is 236 unsigned, and 236 - 256 = -20.
    QTest::newRow("EC gives -20°")
        << measurementFrame(vg60, "24 05 17 09 03 07", "EC 17 5E 03")
        << QString::fromUtf8("record VG-60|2024/05/17 09:03:07|-20°|23|862");
    // With no zero byte to end it, the name has to stop at its field width and not run on into the
    // date.
    QTest::newRow("name fills all 10 bytes")
        << measurementFrame("41 42 43 44 45 46 47 48 49 4A", "24 05 17 09 03 07", "3C 17 5E 03")
        << QString::fromUtf8("record ABCDEFGHIJ|2024/05/17 09:03:07|60°|23|862");
    // Bytes after the first zero are ignored even when they are not zero themselves.
    QTest::newRow("0x00 at offset 8 ends the name after 2 bytes")
        << measurementFrame("41 42 00 44 45 46 47 48 49 4A", "24 05 17 09 03 07", "3C 17 5E 03")
        << QString::fromUtf8("record AB|2024/05/17 09:03:07|60°|23|862");
    QTest::newRow("UTF-8 name") << measurementFrame("E5 85 89 E6 B3 BD 00 00 00 00",
                                                    "24 05 17 09 03 07", "3C 17 5E 03")
                                << QString::fromUtf8("record 光泽|2024/05/17 09:03:07|60°|23|862");
    // One bad date byte rejects the whole record; no partly decoded date comes out.
    QTest::newRow("minute nibble not decimal")
        << measurementFrame(vg60, "24 05 17 09 3A 07", "3C 17 5E 03") << QString();
    QTest::newRow("year FF") << measurementFrame(vg60, "FF 05 17 09 03 07", "3C 17 5E 03")
                             << QString();
    // first(25) keeps offsets 0 to 24, so the gloss would lack its high byte.
    QTest::newRow("ends before the gloss high byte")
        << measurementFrame(vg60, "24 05 17 09 03 07", "3C 17 5E 03").first(25) << QString();
    // The three closing FF bytes are not needed: the record decodes as soon as offset 25 is
    // present.
    QTest::newRow("gloss high byte is the last byte")
        << measurementFrame(vg60, "24 05 17 09 03 07", "3C 17 5E 03").first(26) << record862;
}

void tst_WireFormat::decodeMeasurement()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, record);
    const std::optional<wire::MeasurementRecord> decoded = wire::decodeMeasurement(frame);
    if (record.isEmpty()) {
        // If a record comes out against expectation, its date becomes the failure message.
        QVERIFY2(!decoded, qPrintable(decoded ? decoded->dt : QString()));
        return;
    }
    QVERIFY(decoded);
    // Wrapping the record in an event lets describe() render it, so the comparison takes in name,
    // date, angle, temperature and gloss together.
    wire::BurstEvent event;
    event.kind = wire::BurstEvent::Measurement;
    event.record = *decoded;
    QCOMPARE(describe(event), record);
}

// Offsets in the frame: serial 6 to 15, style 16 to 30, angle 31. The expected text names the
// style before the serial, the reverse of their order in the frame. The full length is 6 + 10 + 15
// + 1 + 3 = 35, the 0x23 at offset 3.
void tst_WireFormat::decodeProductInfo_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("product"); // empty: no product information

    const QByteArray head = hex("55 C0 00 23 00 00");
    const QByteArray serial = hex("56 4D 32 30 32 34 30 30 31 00");               // VM2024001
    const QByteArray style = hex("56 47 2D 36 30 00 00 00 00 00 00 00 00 00 00"); // VG-60
    const QByteArray tail = hex("FF FF FF");
    QTest::newRow("angle 3C passes 60")
        << head + serial + style + hex("3C") + tail << QString("product VG-60 VM2024001 60");
    // Neither text has a terminating zero, so each must end at its field width: 10 bytes for the
    // serial, 15 for the style.
    QTest::newRow("both texts fill their fields")
        << head + hex("30 31 32 33 34 35 36 37 38 39") + QByteArray("ABCDEFGHIJKLMNO") + hex("14") +
               tail
        << QString("product ABCDEFGHIJKLMNO 0123456789 20");
    // The frame stops after 31 bytes, one short of the angle at offset 31.
    QTest::newRow("ends before the angle") << head + serial + style << QString();
}

void tst_WireFormat::decodeProductInfo()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, product);
    const std::optional<wire::ProductInfo> decoded = wire::decodeProductInfo(frame);
    if (product.isEmpty()) {
        QVERIFY(!decoded);
        return;
    }
    QVERIFY(decoded);
    wire::BurstEvent event;
    event.kind = wire::BurstEvent::Product;
    event.product = *decoded;
    QCOMPARE(describe(event), product);
}

// The byte at offset 1 selects the kind of event. An unknown type, a truncated frame, a payload
// that fails to decode and a result code without a meaning all give no event.
void tst_WireFormat::decodeFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("event"); // empty: none

    QTest::newRow("heartbeat") << heartbeat << "heartbeat";
    QTest::newRow("measurement") << measurementWithGloss("5E 03") << record862;
    QTest::newRow("measurement with a corrupt date")
        << measurementFrame("56 47 2D 36 30 00 00 00 00 00", "24 05 17 09 3A 07", "3C 17 5E 03")
        << QString();
    // The result is the byte at offset 4: 0x01 is success, 0x10 is failure, and 0x00 reports
    // nothing.
    QTest::newRow("standardisation 1") << hex("55 C2 00 08 01 FF FF FF") << "standardisation ok";
    QTest::newRow("standardisation 0x10")
        << hex("55 C2 00 08 10 FF FF FF") << "standardisation failed";
    QTest::newRow("standardisation 0") << hex("55 C2 00 08 00 FF FF FF") << QString();
    // The byte that decides here is at offset 5, one further on than in a standardisation frame.
    QTest::newRow("calibration 1") << hex("55 D2 00 09 00 01 FF FF FF") << "calibration ok";
    QTest::newRow("calibration 2") << hex("55 D2 00 09 00 02 FF FF FF") << QString();
    QTest::newRow("silent type") << hex("55 D4 00 07 FF FF FF") << QString();
    QTest::newRow("unknown type") << hex("55 77 00 07 FF FF FF") << QString();
    // Only offsets 0 to 4 exist, so there is no result byte to read at offset 5.
    QTest::newRow("short calibration") << hex("55 D2 FF FF FF") << QString();
    QTest::newRow("short measurement") << hex("55 C1 00 FF FF FF 00") << QString();
    // The head announces 0x23 (35) bytes but 11 are present, so the announced length cannot be
    // relied on for reading.
    QTest::newRow("short product information")
        << hex("55 C0 00 23 00 00 41 42 FF FF FF") << QString();
    QTest::newRow("no type") << hex("55") << QString();
}

void tst_WireFormat::decodeFrame()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, event);
    const std::optional<wire::BurstEvent> decoded = wire::decodeFrame(frame);
    // An empty optional becomes an empty string, which matches the rows that expect no event.
    QCOMPARE(decoded ? describe(*decoded) : QString(), event);
}

// No application object is created, as these tests need neither an event loop nor widgets. The moc
// include below is required because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(tst_WireFormat)
#include "tst_wireformat.moc"
