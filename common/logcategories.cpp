/*
 * Defines the program's logging categories, each letting only warnings and worse through by
 * default, and a function that sets one message layout for the whole process, without a category
 * prefix for messages logged under the default category.
 */
#include "common/logcategories.h"

Q_LOGGING_CATEGORY(lcApp, "velmora.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLink, "velmora.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUsb, "velmora.usb", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRecords, "velmora.records", QtWarningMsg)
Q_LOGGING_CATEGORY(lcArchive, "velmora.archive", QtWarningMsg)
Q_LOGGING_CATEGORY(lcReport, "velmora.report", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCalibration, "velmora.calibration", QtWarningMsg)

void installMessagePattern()
{
    // QT_MESSAGE_PATTERN, when set, still wins over this.
    qSetMessagePattern(QStringLiteral("[%{time yyyy-MM-dd hh:mm:ss.zzz}] %{if-category}%{category} "
                                      "%{endif}%{type}: %{message}"));
}
