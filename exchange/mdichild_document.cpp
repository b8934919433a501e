#include "measure/mdichild.h"

#include "common/prompts.h"
#include "exchange/documentformat.h"
#include "exchange/documentreadings.h"
#include "exchange/wholefilewriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Shared by every window of the process and never lowered, so no two new documents of one
// run share a name.
int documentCounter = 1;

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The main window finds an open file by its canonical path, so a document keeps that form.
QString documentPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A document's tables must have the columns the window's tables have, in every row.
bool fitsTable(const DocumentTable &content, int columns)
{
    if (content.columns != columns)
        return false;
    for (const DocumentRow &row : content.rows) {
        if (row.size() != columns)
            return false;
    }
    return true;
}

} // namespace

void MdiChild::newDocument()
{
    untitled = true;
    filePath = tr("%1.txt").arg(documentCounter);
    ++documentCounter;
}

bool MdiChild::saveDocument()
{
    if (untitled)
        return saveDocumentAs();
    return storeDocument(filePath);
}

bool MdiChild::saveDocumentAs()
{
    const QString path = Prompts::current().fileName(
        FileRequest{FileRequest::Save, this, tr("另存为"), filePath, QString()});
    if (path.isEmpty())
        return false;
    return storeDocument(path);
}

bool MdiChild::storeDocument(const QString &path)
{
    const DocumentContent content = documentContent();
    // A document that could not be read back is not written at all.
    QString failure = documentLimitExceeded(content);
    const QByteArray bytes = failure.isEmpty() ? encodeDocument(content).toUtf8() : QByteArray();
    if (failure.isEmpty() && bytes.size() > DocumentLimits().fileBytes)
        failure = tr("文档有 %1 字节，超过 %2 字节的上限")
                      .arg(bytes.size())
                      .arg(DocumentLimits().fileBytes);
    if (failure.isEmpty()) {
        // Written beside the old file and put in its place only when whole: a failed save
        // leaves the old file as it was.
        WholeFileWriter file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
            file.write(bytes) != bytes.size() || !file.commit())
            failure = file.errorString();
    }
    if (!failure.isEmpty()) {
        Prompts::warning(this, tr("保存失败"),
                         tr("无法保存文件 %1。\n%2").arg(QDir::toNativeSeparators(path), failure));
        return false;
    }
    filePath = documentPath(path);
    untitled = false;
    return true;
}

bool MdiChild::loadDocument(const QString &path)
{
    QFile file(path);
    QString failure;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        failure = file.errorString();
    } else {
        const WaitCursor wait;
        // Decoded and checked completely before anything is applied: a faulty file changes
        // nothing.
        const DecodedDocument decoded = readDocument(file);
        if (!decoded.ok())
            failure = decoded.error;
        else
            applyDocumentContent(decoded.content, failure);
    }
    if (!failure.isEmpty()) {
        Prompts::warning(this, tr("打开失败"),
                         tr("无法读取文件 %1。\n%2").arg(QDir::toNativeSeparators(path), failure));
        return false;
    }
    filePath = documentPath(path);
    untitled = false;
    return true;
}

QString MdiChild::displayName() const
{
    return QFileInfo(filePath).fileName();
}

DocumentContent MdiChild::documentContent() const
{
    return documentFromReadings(record.state());
}

bool MdiChild::applyDocumentContent(const DocumentContent &content, QString &error)
{
    if (!fitsTable(content.standard, StandardColumnCount) ||
        !fitsTable(content.sample, SampleColumnCount)) {
        error = tr("文档的行与 %1 列和 %2 列的表格不符")
                    .arg(StandardColumnCount)
                    .arg(SampleColumnCount);
        return false;
    }
    if (content.referenceRow < -1 || content.referenceRow >= content.standard.rows.size()) {
        error = tr("标样行 %1 不在数据表中").arg(content.referenceRow);
        return false;
    }
    restoreReadings(readingsFromDocument(content));
    return true;
}
