/*
 * Builds spreadsheet packages in memory or on disk from a list of part names and contents. The
 * small string builders wrap fragments in their XML envelopes, standardParts joins them into a
 * linked workbook, and zipPackage turns such a list into archive bytes that writeFile can put on
 * disk. Fragments, ids and targets are pasted in verbatim, so a caller passes text that is already
 * valid XML, or deliberately broken. writeZipBomb streams its big sheet instead of holding it in
 * memory, and runPython lets a script work on the files from outside.
 */
#pragma once

// Small workbook packages built part by part, for cases no spreadsheet program would write.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace fixtures {

using Parts = QList<QPair<QString, QByteArray>>;

inline const QByteArray MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const QByteArray RelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const QByteArray PackageRelNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// method 0 stores the parts uncompressed, so that a test can damage their bytes.
inline QByteArray zipPackage(const Parts &parts, int method = Z_DEFLATED)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto &[name, content] : parts) {
        // An archive takes one open entry at a time, so each is closed before the next one begins.
        QuaZipFile entry(&zip);
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, method,
                   method ? Z_DEFAULT_COMPRESSION : 0);
        entry.write(content);
        entry.close();
    }
    // Closing writes the archive's central directory; until then the bytes are no readable
    // package.
    zip.close();
    return bytes;
}

inline QByteArray worksheet(const QByteArray &sheetData, const QByteArray &dimension = "A1")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + MainNs +
           "\"><dimension ref=\"" + dimension + "\"/><sheetData>" + sheetData +
           "</sheetData></worksheet>";
}

inline QByteArray sharedStrings(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + MainNs + "\">" + items +
           "</sst>";
}

inline QByteArray relationships(const QByteArray &items)
{
    return "<Relationships xmlns=\"" + PackageRelNs + "\">" + items + "</Relationships>";
}

inline QByteArray relationship(const QByteArray &id, const QByteArray &type,
                               const QByteArray &target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + RelNs + "/" + type + "\" Target=\"" +
           target + "\"/>";
}

// A workbook whose sheets are listed by relationship id, in the given order.
inline QByteArray workbook(const QList<QByteArray> &sheetIds)
{
    // Names and sheetIds count up from 1 by position, whatever the relationship ids are: {"rId3",
    // "rId1"} gives S1 pointing to rId3 and S2 pointing to rId1.
    QByteArray sheets;
    int number = 0;
    for (const QByteArray &id : sheetIds) {
        ++number;
        sheets += "<sheet name=\"S" + QByteArray::number(number) + "\" sheetId=\"" +
                  QByteArray::number(number) + "\" r:id=\"" + id + "\"/>";
    }
    return "<workbook xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs + "\"><sheets>" + sheets +
           "</sheets></workbook>";
}

// Only the workbook part has a type of its own; sheets and shared strings fall under the plain xml
// default.
inline const QByteArray ContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "</Types>";

// The usual layout: xl/workbook.xml, xl/worksheets/sheet1.xml and, when given,
// xl/sharedStrings.xml.
inline Parts standardParts(const QByteArray &sheet, const QByteArray &strings = {})
{
    // Gathers the workbook's links while the parts are chosen, which is why the part holding them
    // is appended last. The rId1 in _rels/.rels does not clash, since ids count only within their
    // own relationships part.
    QByteArray links = relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    Parts parts{
        {"[Content_Types].xml", ContentTypes},
        {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/workbook.xml", workbook({"rId1"})},
        {"xl/worksheets/sheet1.xml", sheet}};
    // Null means no shared strings part at all. An empty but non-null array still adds the part
    // and its link, which gives a package with an empty part.
    if (!strings.isNull()) {
        links += relationship("rId2", "sharedStrings", "sharedStrings.xml");
        parts.append({"xl/sharedStrings.xml", strings});
    }
    parts.append({"xl/_rels/workbook.xml.rels", relationships(links)});
    return parts;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Comparing the count catches a failed write (-1) as well as a short one.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A package of a few hundred kilobytes whose sheet unpacks to `unpacked` bytes: an open
// sheetData followed by blanks, which an XML reader would take in forever.
inline bool writeZipBomb(const QString &path, qint64 unpacked)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    Parts parts = standardParts({});
    // The standard sheet is taken out because its entry is streamed below; left in, the archive
    // would hold two entries of the same name.
    parts.removeIf([](const auto &part) { return part.first.endsWith("sheet1.xml"); });
    for (const auto &[name, content] : parts) {
        QuaZipFile entry(&zip);
        entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        entry.write(content);
        entry.close();
    }
    QuaZipFile sheet(&zip);
    sheet.open(QIODevice::WriteOnly, QuaZipNewInfo("xl/worksheets/sheet1.xml"), nullptr, 0,
               Z_DEFLATED, Z_BEST_COMPRESSION);
    const QByteArray head = "<worksheet xmlns=\"" + MainNs + "\"><sheetData>";
    sheet.write(head);
    // One block of 1 MiB is reused for every write, so memory use stays flat however large the
    // sheet gets.
    const QByteArray blanks(1 << 20, ' ');
    // Whole blocks only, so the size is rounded up: for 3 MiB asked, three blocks follow the head
    // and the sheet ends just over 3 MiB.
    for (qint64 written = head.size(); written < unpacked; written += blanks.size())
        sheet.write(blanks);
    sheet.close();
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// The python3 that has openpyxl (the README's set-up installs it for the system one).
inline bool openpyxlAvailable()
{
    // execute returns a negative value when the interpreter cannot start or crashes, so only a
    // clean import counts as available.
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

// Runs a Python script with arguments; its standard output, or a null array on failure.
inline QByteArray runPython(const QByteArray &script, const QStringList &arguments,
                            QByteArray *errors)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    // A script that cannot start, runs over 60 seconds, crashes or exits non-zero fails alike.
    // Only then is errors written, so it must point to an array.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        *errors = python.readAllStandardError();
        return {};
    }
    const QByteArray out = python.readAllStandardOutput();
    // A script that succeeds without printing must not look like a failure, so a null result
    // becomes an empty, non-null one.
    return out.isNull() ? QByteArray("") : out;
}

} // namespace fixtures
