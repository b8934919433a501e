#pragma once

class QSettings;

// Versions that set no organisation name kept their settings under "Unknown Organization".
// Their recent files and window geometry move into the current store once: when the current
// store is still empty. The old store is left as it is. Returns whether anything was copied.
bool carryOverLegacySettings(const QSettings &legacy, QSettings &current);

// The same between the stores of this program's own names.
bool carryOverLegacySettings();
