#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// Writes the XML of one worksheet part (counted from 0) into the device. False stops the
// workbook: with *error set to say why, or left empty when the device failed.
using SheetPartWriter = std::function<bool(int sheet, QIODevice &device, QString *error)>;

// Writes a workbook of the named sheets, in their order, each sheet's part from writeSheet.
// The file appears only when all of it was written; on failure *error gets the reason.
bool writeWorkbook(const QString &path, const QStringList &sheetNames,
                   const SheetPartWriter &writeSheet, QString *error);
