#include "measure/mdichild.h"

#include "app/prompts.h"
#include "exchange/documentformat.h"
#include "exchange/documentreadings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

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
        FileRequest{FileRequest::Save, this, tr("Save As"), filePath, QString()});
    if (path.isEmpty())
        return false;
    return storeDocument(path);
}

bool MdiChild::storeDocument(const QString &path)
{
    const QByteArray bytes = encodeDocument(documentContent()).toUtf8();
    // Written beside the old file and renamed over it, so a failed save leaves the old file.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Text) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        Prompts::warning(this, tr("MDI"),
                         tr("Cannot write file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    filePath = documentPath(path);
    untitled = false;
    return true;
}

bool MdiChild::loadDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Prompts::warning(this, tr("MDI"),
                         tr("Cannot read file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    QString failure;
    {
        const WaitCursor wait;
        QTextStream stream(&file);
        stream.setEncoding(QStringConverter::Utf8);
        const QString text = stream.readAll();
        if (file.error() != QFileDevice::NoError) {
            failure = file.errorString();
        } else {
            // Decoded completely before anything is applied: a faulty file changes nothing.
            const DecodedDocument decoded = decodeDocument(text);
            if (!decoded.ok())
                failure = decoded.error;
            else
                applyDocumentContent(decoded.content, failure);
        }
    }
    if (!failure.isEmpty()) {
        Prompts::warning(this, tr("MDI"), tr("Cannot read file %1:\n%2.").arg(path, failure));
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
        error = tr("the document's rows do not fit tables of %1 and %2 columns")
                    .arg(StandardColumnCount)
                    .arg(SampleColumnCount);
        return false;
    }
    if (content.referenceRow < -1 || content.referenceRow >= content.standard.rows.size()) {
        error = tr("the reference row %1 is not in the standard table").arg(content.referenceRow);
        return false;
    }
    restoreReadings(readingsFromDocument(content));
    return true;
}
