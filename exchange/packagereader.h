#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// Reads the XML parts of a zip package one after the other, as a stream of tokens.
// Decompressed bytes are counted as they come, per part and for the whole package; the sizes
// the zip declares are never trusted. Any damage, a document type declaration or an
// exceeded limit ends the stream with errorString() set.
class PackageReader
{
public:
    PackageReader(qint64 partBytes, qint64 packageBytes, int maxEntries);

    bool open(const QString &path);
    // Part names are compared without regard to case, as packages require.
    bool contains(const QString &partName) const;
    // Starts reading a part; false when it is missing or cannot be opened.
    bool openPart(const QString &partName);
    // The next token of the open part; Invalid once errorString() is set.
    QXmlStreamReader::TokenType next();
    const QXmlStreamReader &xml() const { return reader; }

    QString errorString() const { return error; }
    void fail(const QString &reason);

    // The part a relationship of sourcePart points at; empty when it leaves the package.
    static QString resolve(const QString &sourcePart, const QString &target);
    // The relationships part of a part ("" stands for the package itself).
    static QString relationshipsOf(const QString &partName);

private:
    bool feed();
    bool finishPart();
    QByteArray readChunk();
    void closePart();

    const qint64 partLimit;
    qint64 packageLeft;
    const int maxEntries;
    QFile file;
    QuaZip zip;
    QuaZipFile entry;
    QXmlStreamReader reader;
    QHash<QString, QString> storedNames;
    QString currentPart;
    qint64 partRead = 0;
    QString error;
};
