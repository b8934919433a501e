/*
 * Builds an xlsx package with one worksheet part per sheet name: the fixed parts (content types,
 * relationships, workbook, styles) come from small XML bodies here, each worksheet from the
 * caller's callback. Bytes pass from a body through ZipEntryDevice into a deflated QuaZipFile
 * entry, then through QuaZip into the WholeFileWriter. The parts refer to each other by name and
 * by position, so sheetPartName and the rId numbering have to agree across content types, workbook
 * and relationships. Parts are written one after another and the first failure stops the rest. The
 * zip must be closed and checked before the file is committed.
 */
#include "exchange/workbookwriter.h"

#include "exchange/wholefilewriter.h"
#include "exchange/workbooktext.h"

#include <QXmlStreamWriter>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

const QString MainNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Used in two ways: as the prefix of each relationship's Type and as the namespace of the r:id
// attribute. The similar constant below is the namespace of the elements in a .rels part; swapping
// the two breaks the links between parts.
const QString RelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString PackageRelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// The sheet is mostly short repeated markup; the fastest deflate level costs little in size.
constexpr int CompressionLevel = 1;
// Both the capacity of ZipEntryDevice's buffer, 1048576 bytes, and the size from which a single
// write bypasses it.
constexpr qint64 FlushBytes = 1 << 20;

// Collects what the XML writer produces and hands it to the zip entry in large pieces, so
// that deflate is not called once per attribute. The XML writer hands over a few bytes at a
// time, several million times for a large sheet, so the buffer is a plain one.
class ZipEntryDevice : public QIODevice
{
public:
    // The entry is borrowed: it must already be open and must outlive this device. The buffer is
    // allocated at full size here and never grows.
    explicit ZipEntryDevice(QuaZipFile *entry) : entry(entry), pending(FlushBytes)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Must be called before the entry is closed, because no destructor flushes and the last bytes
    // would be lost. It also reports a flush that failed earlier.
    bool finish() { return flush() && !failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Flushing first keeps the bytes in order and makes room. With 1048570 bytes held, a write
        // of 6 fits exactly and stays; a write of 10 would make 1048580, so the held bytes go out
        // and the 10 start an empty buffer.
        if (used + size > qint64(pending.size()) && !flush())
            return -1;
        // A piece this large goes straight to the entry. The buffer is empty by now: anything held
        // would have pushed the sum above over the capacity and been flushed.
        if (size >= qint64(pending.size()))
            return entry->write(data, size) == size ? size : -1;
        std::memcpy(pending.data() + used, data, size_t(size));
        used += size;
        return size;
    }

private:
    bool flush()
    {
        if (used > 0 && entry->write(pending.data(), used) != used)
            failed = true;
        // The held bytes are dropped even when the write failed. The failed flag stays set, so
        // every later flush returns false too.
        used = 0;
        return !failed;
    }

    QuaZipFile *entry;
    std::vector<char> pending;
    qint64 used = 0;
    bool failed = false;
};

using PartBody = std::function<void(QXmlStreamWriter &)>;
using PartWriter = std::function<bool(QIODevice &, QString *)>;

// The file's own reason when the file failed, else what the zip library says.
QString failureReason(const WholeFileWriter &file, int zipError)
{
    return file.failed() ? file.errorString() : WorkbookText::tr("zip 错误 %1").arg(zipError);
}

// Turns a body that only emits elements into a part writer with the XML declaration around it. The
// body is copied into the result, but what it captured by reference must live until the part is
// written. The refusal argument goes unused; a device error surfaces through hasError().
PartWriter xmlPart(const PartBody &body)
{
    return [body](QIODevice &device, QString *) {
        QXmlStreamWriter xml(&device);
        xml.writeStartDocument(QStringLiteral("1.0"), true);
        body(xml);
        xml.writeEndDocument();
        return !xml.hasError();
    };
}

// Writes one complete entry. On failure *error gets the body's own refusal if it gave one,
// otherwise the file's or the zip library's reason.
bool writePart(QuaZip &zip, const WholeFileWriter &file, const QString &name,
               const PartWriter &body, QString *error)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED,
                    CompressionLevel)) {
        *error = WorkbookText::tr("无法写入工作簿部件 %1：%2")
                     .arg(name, failureReason(file, zip.getZipError()));
        return false;
    }
    ZipEntryDevice device(&entry);
    QString refusal;
    const bool bodyWritten = body(device, &refusal);
    // finish() stands first so that the buffer is emptied even when the body returned false.
    const bool written = device.finish() && bodyWritten;
    // Closing completes the compressed entry and can itself fail, so the zip error is read only
    // afterwards.
    entry.close();
    // A refusal text counts as failure whatever the body returned, and takes precedence over any
    // zip error.
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    if (!written || entry.getZipError() != ZIP_OK) {
        *error = WorkbookText::tr("无法写入工作簿部件 %1：%2")
                     .arg(name, failureReason(file, entry.getZipError()));
        return false;
    }
    return true;
}

// Counts from 0 in, from 1 out: sheet 0 is xl/worksheets/sheet1.xml. The name has no leading
// slash, as zip entries need; content types add one and the workbook's relationships cut off the
// "xl/".
QString sheetPartName(int sheet)
{
    return QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet + 1);
}

void writeContentTypes(QXmlStreamWriter &xml, int sheets)
{
    xml.writeStartElement(QStringLiteral("Types"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    // An attribute written after writeEmptyElement belongs to that element, and no end element
    // follows.
    const auto byExtension = [&xml](const QString &extension, const QString &type) {
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), extension);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    };
    const auto byPart = [&xml](const QString &part, const QString &type) {
        xml.writeEmptyElement(QStringLiteral("Override"));
        xml.writeAttribute(QStringLiteral("PartName"), part);
        xml.writeAttribute(QStringLiteral("ContentType"), type);
    };
    byExtension(QStringLiteral("rels"),
                QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    byExtension(QStringLiteral("xml"), QStringLiteral("application/xml"));
    byPart(QStringLiteral("/xl/workbook.xml"),
           QStringLiteral(
               "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"));
    for (int sheet = 0; sheet < sheets; ++sheet)
        byPart(u'/' + sheetPartName(sheet),
               QStringLiteral(
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    byPart(
        QStringLiteral("/xl/styles.xml"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
    xml.writeEndElement();
}

// Ids follow list position, starting at rId1, so the order of typeTargets is part of the contract
// with whoever refers to them. Targets are relative to the folder of the part that owns the
// relationships.
void writeRelationships(QXmlStreamWriter &xml, const QList<QPair<QString, QString>> &typeTargets)
{
    xml.writeStartElement(QStringLiteral("Relationships"));
    xml.writeDefaultNamespace(PackageRelationshipsNamespace);
    int id = 0;
    for (const auto &[type, target] : typeTargets) {
        xml.writeEmptyElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(++id));
        xml.writeAttribute(QStringLiteral("Type"), RelationshipsNamespace + u'/' + type);
        xml.writeAttribute(QStringLiteral("Target"), target);
    }
    xml.writeEndElement();
}

// Sheet names go in as given, with only XML escaping by the writer, so they must arrive in a form
// Excel accepts.
void writeWorkbookPart(QXmlStreamWriter &xml, const QStringList &sheetNames)
{
    xml.writeStartElement(QStringLiteral("workbook"));
    xml.writeDefaultNamespace(MainNamespace);
    xml.writeNamespace(RelationshipsNamespace, QStringLiteral("r"));
    xml.writeStartElement(QStringLiteral("bookViews"));
    xml.writeEmptyElement(QStringLiteral("workbookView"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sheets"));
    for (int sheet = 0; sheet < sheetNames.size(); ++sheet) {
        xml.writeEmptyElement(QStringLiteral("sheet"));
        xml.writeAttribute(QStringLiteral("name"), sheetNames.at(sheet));
        xml.writeAttribute(QStringLiteral("sheetId"), QString::number(sheet + 1));
        // Must match the id writeRelationships gives the same sheet: with two sheets, rId1 and
        // rId2 are the sheets and rId3 the styles.
        xml.writeAttribute(RelationshipsNamespace, QStringLiteral("id"),
                           QStringLiteral("rId%1").arg(sheet + 1));
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

// The least a styles part needs for Excel to open the file without repairing it: one font,
// the two fills Excel reserves, one border, one cell format and the Normal style.
void writeStyles(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("styleSheet"));
    xml.writeDefaultNamespace(MainNamespace);
    const auto valued = [&xml](const QString &name, const QString &value) {
        xml.writeEmptyElement(name);
        xml.writeAttribute(QStringLiteral("val"), value);
    };
    // Leaves the element open for its content, so each call needs its own writeEndElement. The
    // count is fixed at 1; a second entry in such a list needs another count.
    const auto counted = [&xml](const QString &name) {
        xml.writeStartElement(name);
        xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    };
    counted(QStringLiteral("fonts"));
    xml.writeStartElement(QStringLiteral("font"));
    valued(QStringLiteral("sz"), QStringLiteral("11"));
    valued(QStringLiteral("name"), QStringLiteral("Calibri"));
    valued(QStringLiteral("family"), QStringLiteral("2"));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("fills"));
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    for (const char *pattern : {"none", "gray125"}) {
        xml.writeStartElement(QStringLiteral("fill"));
        xml.writeEmptyElement(QStringLiteral("patternFill"));
        xml.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    counted(QStringLiteral("borders"));
    xml.writeStartElement(QStringLiteral("border"));
    for (const char *side : {"left", "right", "top", "bottom", "diagonal"})
        xml.writeEmptyElement(QString::fromLatin1(side));
    xml.writeEndElement();
    xml.writeEndElement();

    // Every id is 0, the first entry of its list. Only the cell format carries xfId, which points
    // to the single entry of cellStyleXfs; entries of that list have no parent to name.
    const auto format = [&xml](bool withStyle) {
        xml.writeEmptyElement(QStringLiteral("xf"));
        for (const char *attribute : {"numFmtId", "fontId", "fillId", "borderId"})
            xml.writeAttribute(QString::fromLatin1(attribute), QStringLiteral("0"));
        if (withStyle)
            xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    };
    counted(QStringLiteral("cellStyleXfs"));
    format(false);
    xml.writeEndElement();
    counted(QStringLiteral("cellXfs"));
    format(true);
    xml.writeEndElement();

    counted(QStringLiteral("cellStyles"));
    xml.writeEmptyElement(QStringLiteral("cellStyle"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
    xml.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

bool writeWorkbook(const QString &path, const QStringList &sheetNames,
                   const SheetPartWriter &writeSheet, QString *error)
{
    WholeFileWriter file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QuaZip zip(&file);
    // QuaZip would close the file itself; the commit is ours, after every check.
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdCreate)) {
        *error =
            WorkbookText::tr("无法开始写入工作簿：%1").arg(failureReason(file, zip.getZipError()));
        return false;
    }
    const int sheets = int(sheetNames.size());
    // The sheets' relationships come first, so that rId<n> is sheet n; the styles follow.
    QList<QPair<QString, QString>> workbookLinks;
    // Relationship targets start from the workbook's folder, so mid(3) drops "xl/":
    // xl/worksheets/sheet1.xml becomes worksheets/sheet1.xml.
    for (int sheet = 0; sheet < sheets; ++sheet)
        workbookLinks.append({QStringLiteral("worksheet"), sheetPartName(sheet).mid(3)});
    workbookLinks.append({QStringLiteral("styles"), QStringLiteral("styles.xml")});
    // The && chain stops at the first part that fails, so *error keeps that part's reason.
    bool written =
        writePart(zip, file, QStringLiteral("[Content_Types].xml"),
                  xmlPart([sheets](QXmlStreamWriter &xml) { writeContentTypes(xml, sheets); }),
                  error) &&
        writePart(zip, file, QStringLiteral("_rels/.rels"), xmlPart([](QXmlStreamWriter &xml) {
                      writeRelationships(xml, {{QStringLiteral("officeDocument"),
                                                QStringLiteral("xl/workbook.xml")}});
                  }),
                  error) &&
        writePart(zip, file, QStringLiteral("xl/workbook.xml"),
                  xmlPart([&](QXmlStreamWriter &xml) { writeWorkbookPart(xml, sheetNames); }),
                  error) &&
        writePart(zip, file, QStringLiteral("xl/_rels/workbook.xml.rels"),
                  xmlPart([&](QXmlStreamWriter &xml) { writeRelationships(xml, workbookLinks); }),
                  error) &&
        writePart(zip, file, QStringLiteral("xl/styles.xml"), xmlPart(writeStyles), error);
    for (int sheet = 0; written && sheet < sheets; ++sheet) {
        // When writeSheet returns false without a reason, writePart supplies the file's or zip
        // library's one.
        written = writePart(
            zip, file, sheetPartName(sheet),
            [&](QIODevice &device, QString *refusal) { return writeSheet(sheet, device, refusal); },
            error);
    }
    // Runs after a failed part as well, ahead of the return; *error is already set then.
    zip.close();
    if (!written)
        return false;
    // The archive's directory goes at its end, written on closing.
    if (zip.getZipError() != ZIP_OK) {
        *error = WorkbookText::tr("无法写入工作簿的 zip 目录：%1")
                     .arg(failureReason(file, zip.getZipError()));
        return false;
    }
    // Every earlier return leaves the file uncommitted, so this has to remain the last step.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
