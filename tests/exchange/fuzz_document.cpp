#include "exchange/documentformat.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Whatever the decoder accepts is consistent and survives being written and read again; what
// it refuses leaves nothing behind and says why. Small limits let mutations reach every one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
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
    const DecodedDocument again = decodeDocument(encodeDocument(decoded.content).toUtf8(), limits);
    if (!again.ok() || !(again.content == decoded.content))
        abort();
    return 0;
}
