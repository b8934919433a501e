#pragma once

#include <QLoggingCategory>

// Diagnostics are for whoever investigates a fault, not for an ordinary session: every
// category is quiet below warnings until QT_LOGGING_RULES switches it on, for example
// QT_LOGGING_RULES="velmora.link.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)     // velmora.app: start-up, settings, languages
Q_DECLARE_LOGGING_CATEGORY(lcLink)    // velmora.link: frames, heartbeats, commands, the port
Q_DECLARE_LOGGING_CATEGORY(lcUsb)     // velmora.usb: device arrival and removal
Q_DECLARE_LOGGING_CATEGORY(lcRecords) // velmora.records: readings filed into the windows
Q_DECLARE_LOGGING_CATEGORY(lcArchive) // velmora.archive: the reading archive and its uploader
Q_DECLARE_LOGGING_CATEGORY(lcReport)  // velmora.report: inspection reports, their fonts and files
Q_DECLARE_LOGGING_CATEGORY(lcCalibration) // velmora.calibration: the calibration log, checks

// One layout for every line the program logs: time, category, level, message.
void installMessagePattern();
