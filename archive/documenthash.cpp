/*
 * Feeds a file's contents through SHA-256 and returns lowercase hex, or an empty string when
 * reading fails.
 */
#include "archive/documenthash.h"

#include <QCryptographicHash>
#include <QFile>

QString documentFileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
