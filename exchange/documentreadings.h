#pragma once

#include "exchange/documentformat.h"
#include "measure/windowreadings.h"

#include <optional>

// A window's record of readings as a document holds it, and back. The document keeps what the
// tables show, cell by cell; the values behind the cells are read from their texts on the way in.
DocumentContent documentFromReadings(const ReadingsState &state);
// Empty, with *error set, for content whose tables do not fit a window's.
std::optional<ReadingsState> readingsFromDocument(const DocumentContent &content, QString *error);
