#include "exchange/packagereader.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

constexpr qint64 ChunkBytes = 64 * 1024;

QString tr(const char *text)
{
    return QCoreApplication::translate("Workbook", text);
}

} // namespace

PackageReader::PackageReader(qint64 partBytes, qint64 packageBytes, int maxEntries)
    : partLimit(partBytes), packageLeft(packageBytes), maxEntries(maxEntries)
{}

bool PackageReader::open(const QString &path)
{
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        return false;
    }
    zip.setIoDevice(&file);
    if (!zip.open(QuaZip::mdUnzip)) {
        fail(tr("The file is not a zip archive (zip error %1)").arg(zip.getZipError()));
        return false;
    }
    int entries = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (++entries > maxEntries) {
            fail(tr("The archive holds more than %1 entries").arg(maxEntries));
            return false;
        }
        const QString name = zip.getCurrentFileName();
        storedNames.insert(name.toLower(), name);
    }
    if (zip.getZipError() != UNZ_OK) {
        fail(tr("The archive's directory is damaged (zip error %1)").arg(zip.getZipError()));
        return false;
    }
    entry.setZip(&zip);
    return true;
}

bool PackageReader::contains(const QString &partName) const
{
    return storedNames.contains(partName.toLower());
}

bool PackageReader::openPart(const QString &partName)
{
    // After a failure the entry may be stuck open (QuaZip keeps an entry with a bad checksum
    // open); nothing more is read.
    if (!error.isEmpty())
        return false;
    closePart();
    reader.clear();
    const auto stored = storedNames.constFind(partName.toLower());
    if (stored == storedNames.cend()) {
        fail(tr("The archive has no part %1").arg(partName));
        return false;
    }
    if (!zip.setCurrentFile(*stored) || !entry.open(QIODevice::ReadOnly)) {
        fail(tr("Cannot open the part %1 (zip error %2)").arg(partName).arg(zip.getZipError()));
        return false;
    }
    currentPart = partName;
    partRead = 0;
    return true;
}

QXmlStreamReader::TokenType PackageReader::next()
{
    if (!error.isEmpty())
        return QXmlStreamReader::Invalid;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            fail(tr("The part %1 declares a document type").arg(currentPart));
            return QXmlStreamReader::Invalid;
        }
        if (token == QXmlStreamReader::EndDocument)
            return finishPart() ? token : QXmlStreamReader::Invalid;
        if (token != QXmlStreamReader::Invalid)
            return token;
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            fail(tr("The part %1 is not well-formed XML: %2 (line %3)")
                     .arg(currentPart, reader.errorString())
                     .arg(reader.lineNumber()));
            return QXmlStreamReader::Invalid;
        }
        if (!feed()) {
            if (error.isEmpty())
                fail(tr("The part %1 ends too early").arg(currentPart));
            return QXmlStreamReader::Invalid;
        }
    }
}

bool PackageReader::feed()
{
    QByteArray chunk = readChunk();
    if (chunk.isEmpty())
        return false;
    reader.addData(chunk);
    return true;
}

// The document may end before the entry does; the checksum is checked only once the entry
// has been read to its end.
bool PackageReader::finishPart()
{
    while (!readChunk().isEmpty()) {
    }
    return error.isEmpty();
}

QByteArray PackageReader::readChunk()
{
    if (!entry.isOpen())
        return {};
    QByteArray chunk(ChunkBytes, Qt::Uninitialized);
    const qint64 size = entry.read(chunk.data(), chunk.size());
    if (size <= 0) {
        const bool ended = size == 0 || entry.atEnd();
        entry.close();
        // A checksum mismatch shows only when the entry is closed after its last byte.
        if (!ended || entry.getZipError() != UNZ_OK)
            fail(tr("The part %1 is damaged (zip error %2)")
                     .arg(currentPart)
                     .arg(entry.getZipError()));
        return {};
    }
    partRead += size;
    packageLeft -= size;
    if (partRead > partLimit) {
        fail(tr("The part %1 is larger than %2 bytes").arg(currentPart).arg(partLimit));
        return {};
    }
    if (packageLeft < 0) {
        fail(tr("The workbook is larger than it may be when unpacked"));
        return {};
    }
    chunk.resize(size);
    return chunk;
}

void PackageReader::closePart()
{
    if (entry.isOpen())
        entry.close();
}

void PackageReader::fail(const QString &reason)
{
    if (error.isEmpty())
        error = reason;
    closePart();
}

QString PackageReader::resolve(const QString &sourcePart, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    QStringList segments;
    if (!decoded.startsWith(u'/')) {
        segments = sourcePart.split(u'/');
        segments.removeLast();
    }
    for (const QString &segment : decoded.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (segments.isEmpty())
                return {};
            segments.removeLast();
        } else {
            segments.append(segment);
        }
    }
    return segments.join(u'/');
}

QString PackageReader::relationshipsOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1) +
           QStringLiteral(".rels");
}
