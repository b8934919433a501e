#include "measure/mdichild.h"

#include "app/prompts.h"
#include "exchange/documentformat.h"
#include "exchange/wholefilewriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <qcustomplot.h>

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

DocumentTable captureTable(const QTableWidget *table)
{
    DocumentTable content;
    content.columns = table->columnCount();
    for (int r = 0; r < table->rowCount(); ++r) {
        DocumentRow row(content.columns);
        for (int c = 0; c < content.columns; ++c) {
            if (const QTableWidgetItem *item = table->item(r, c))
                row[c] = item->text();
        }
        content.rows.append(row);
    }
    return content;
}

bool fitsTable(const DocumentTable &content, const QTableWidget *table)
{
    if (content.columns != table->columnCount())
        return false;
    for (const DocumentRow &row : content.rows) {
        if (row.size() != content.columns)
            return false;
    }
    return true;
}

void fillTable(QTableWidget *table, const DocumentTable &content)
{
    table->clearContents();
    table->setRowCount(0);
    table->setRowCount(int(content.rows.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < content.columns; ++c) {
            if (const DocumentCell &cell = content.rows[r][c]) {
                auto *item = new QTableWidgetItem(*cell);
                item->setTextAlignment(Qt::AlignCenter);
                table->setItem(r, c, item);
            }
        }
    }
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
    // The tables first: reaching them completes a pending selection, which can set the
    // reference and restart the sample count read below.
    const QTableWidget *standard = standardTable();
    const QTableWidget *sample = sampleTable();
    DocumentContent content;
    content.plainCount = plainCount;
    content.standardCount = standardCount;
    content.sampleCount = sampleCount;
    content.referenceRow = standard->currentRow();
    content.standardGloss = standardGloss;
    content.standard = captureTable(standard);
    content.sample = captureTable(sample);
    if (curve) {
        for (const QCPCurveData &point : *curve->data())
            content.chart.append(DocumentPoint{quint16(point.key), quint16(point.value)});
    }
    return content;
}

bool MdiChild::applyDocumentContent(const DocumentContent &content, QString &error)
{
    QTableWidget *standard = standardTable();
    QTableWidget *sample = sampleTable();
    if (!fitsTable(content.standard, standard) || !fitsTable(content.sample, sample)) {
        error = tr("the document's rows do not fit tables of %1 and %2 columns")
                    .arg(standard->columnCount())
                    .arg(sample->columnCount());
        return false;
    }
    if (content.referenceRow < -1 || content.referenceRow >= content.standard.rows.size()) {
        error = tr("the reference row %1 is not in the standard table").arg(content.referenceRow);
        return false;
    }
    fillTable(standard, content.standard);
    if (content.referenceRow >= 0)
        standard->setCurrentCell(content.referenceRow, 0,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Selecting the reference row has just rebuilt the sample table from it and restarted the
    // sample names; the document's own sample table and counts go in after it.
    fillTable(sample, content.sample);
    standardCount = content.standardCount;
    sampleCount = content.sampleCount;
    standardGloss = content.standardGloss;

    // A point lands at the plain-reading count of its moment, so each is put back with the
    // count it was filed at.
    clearChart();
    for (const DocumentPoint &point : content.chart) {
        plainCount = point.key;
        addChartPoint(point.value);
    }
    plainCount = content.plainCount;
    return true;
}
