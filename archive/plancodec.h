#pragma once

#include "measure/inspectionplan.h"

#include <QByteArray>

#include <optional>

class QDataStream;

// The product a window judged by, as bytes: the Plan event of the journal holds one, and so
// does a window's whole record once it has a product.
void writeInspectionPlan(QDataStream &out, const InspectionPlan &plan);
// False, and the stream's status no longer Ok, when the bytes are not a plan this program wrote.
bool readInspectionPlan(QDataStream &in, InspectionPlan &plan);

// Empty bytes stand for no product ("无").
QByteArray encodeInspectionPlan(const std::optional<InspectionPlan> &plan);
// Empty when the bytes are neither empty nor a plan this program wrote.
std::optional<std::optional<InspectionPlan>> decodeInspectionPlan(const QByteArray &bytes);
