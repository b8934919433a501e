/*
 * Reads chosen entries of a zip archive and hands their XML on as tokens. open() must come first:
 * it indexes the entry names that contains() and openPart() look up. After openPart(), next()
 * drives the parser and, when that runs dry, pulls another chunk through feed() and readChunk(),
 * where the size limits are enforced. A failure is stored by fail() and nothing here clears it, so
 * openPart() and next() refuse from then on.
 */
#include "exchange/packagereader.h"

#include "exchange/workbooktext.h"

#include <QUrl>

namespace {

// One read yields at most this much, so a size limit is overrun by no more than one chunk before
// readChunk() notices.
constexpr qint64 ChunkBytes = 64 * 1024;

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
        fail(WorkbookText::tr("文件不是 zip 压缩包（zip 错误 %1）").arg(zip.getZipError()));
        return false;
    }
    int entries = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (++entries > maxEntries) {
            fail(WorkbookText::tr("压缩包的条目多于 %1 个").arg(maxEntries));
            return false;
        }
        const QString name = zip.getCurrentFileName();
        // Keyed in lower case for lookup, with the archive's own spelling as the value. Of two
        // names that differ only in case, the later entry replaces the earlier.
        storedNames.insert(name.toLower(), name);
    }
    // The loop ends the same way after the last entry and on a damaged directory; only the zip
    // error tells them apart.
    if (zip.getZipError() != UNZ_OK) {
        fail(WorkbookText::tr("压缩包的目录已损坏（zip 错误 %1）").arg(zip.getZipError()));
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
        fail(WorkbookText::tr("压缩包中没有部件 %1").arg(partName));
        return false;
    }
    if (!zip.setCurrentFile(*stored) || !entry.open(QIODevice::ReadOnly)) {
        fail(WorkbookText::tr("无法打开部件 %1（zip 错误 %2）")
                 .arg(partName)
                 .arg(zip.getZipError()));
        return false;
    }
    currentPart = partName;
    // Only the per-part count restarts; packageLeft keeps falling, so reading a part twice is
    // charged twice.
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
            fail(WorkbookText::tr("部件 %1 声明了文档类型（DTD）").arg(currentPart));
            return QXmlStreamReader::Invalid;
        }
        if (token == QXmlStreamReader::EndDocument)
            return finishPart() ? token : QXmlStreamReader::Invalid;
        if (token != QXmlStreamReader::Invalid)
            return token;
        // A premature end only means that the parser has used up its input, as it does on the
        // first call for a part. After addData() it resumes where it stopped.
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            fail(WorkbookText::tr("部件 %1 不是格式正确的 XML：%2（第 %3 行）")
                     .arg(currentPart, reader.errorString())
                     .arg(reader.lineNumber()));
            return QXmlStreamReader::Invalid;
        }
        if (!feed()) {
            if (error.isEmpty())
                fail(WorkbookText::tr("部件 %1 提前结束").arg(currentPart));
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
        // Asked before close(), since atEnd() needs the entry open.
        const bool ended = size == 0 || entry.atEnd();
        entry.close();
        // A checksum mismatch shows only when the entry is closed after its last byte.
        if (file.error() != QFileDevice::NoError)
            fail(WorkbookText::tr("读取部件 %1 时出错：%2").arg(currentPart, file.errorString()));
        else if (!ended || entry.getZipError() != UNZ_OK)
            fail(WorkbookText::tr("部件 %1 已损坏（zip 错误 %2）")
                     .arg(currentPart)
                     .arg(entry.getZipError()));
        return {};
    }
    partRead += size;
    packageLeft -= size;
    // The count includes the chunk just read, which is dropped when over the limit, so the parser
    // never sees it. Exactly partLimit bytes still pass.
    if (partRead > partLimit) {
        fail(WorkbookText::tr("部件 %1 解压后大于 %2 字节").arg(currentPart).arg(partLimit));
        return {};
    }
    if (packageLeft < 0) {
        fail(WorkbookText::tr("工作簿解压后超过了允许的大小"));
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
    // Decoded before the split, so an escaped dot or slash acts as a plain one.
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

// xl/workbook.xml gives xl/_rels/workbook.xml.rels. Without a slash lastIndexOf() returns -1, so
// left(0) is empty and an empty name gives _rels/.rels.
QString PackageReader::relationshipsOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1) +
           QStringLiteral(".rels");
}
