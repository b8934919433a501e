#include "exchange/documentformat.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Whatever the decoder accepts is consistent, the checked writer writes it in the version it was
// read in, and it survives being written and read again; what it refuses leaves nothing behind
// and says why. Small limits let mutations reach every one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    DocumentLimits limits;
    limits.fileBytes = 1 << 16;
    limits.lineBytes = 1 << 12;
    limits.cellUnits = 64;
    limits.rows = 64;
    limits.chartPoints = 64;
    const DecodedDocument decoded = decodeDocument(bytes, limits);
    if (decoded.bytesRead > qint64(size) || decoded.longestLine > limits.lineBytes + 2)
        abort();
    if (!decoded.ok()) {
        if (!(decoded.content == DocumentContent()))
            abort();
        return 0;
    }
    if (!documentContradiction(decoded.content).isEmpty() ||
        !documentLimitExceeded(decoded.content, limits).isEmpty())
        abort();
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    const DocumentWriteResult result =
        writeDocument(written, DocumentContentSource(decoded.content), limits);
    // A version 2 document whose counters and keys fit 16 bits is written back as version 1.
    if (!result.ok() || result.version > decoded.version ||
        written.data() != encodeDocument(decoded.content).toUtf8())
        abort();
    const DecodedDocument again = decodeDocument(written.data(), limits);
    if (!again.ok() || again.version != result.version)
        abort();
    // Version 1 carries no instrument.
    DocumentContent expected = decoded.content;
    if (result.version == 1)
        expected.instrument = InstrumentInfo();
    if (!(again.content == expected))
        abort();
    return 0;
}
