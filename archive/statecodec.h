#pragma once

#include "measure/windowreadings.h"

#include <QByteArray>

#include <optional>

// A window's whole record of readings as bytes, for a state loaded into a window at once (a
// document, a session from the history), which the archive keeps as one event.
QByteArray encodeReadingsState(const ReadingsState &state);
// Empty when the bytes are not a state this program wrote.
std::optional<ReadingsState> decodeReadingsState(const QByteArray &bytes);
