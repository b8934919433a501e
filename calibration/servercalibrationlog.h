#pragma once

#include "archive/serversettings.h"
#include "calibration/calibrationentry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QThread;

// Every station's calibration log on the lab server, read on a thread of its own through its
// own connection, so that a server that is slow or away never holds up the window. An answer
// that does not come in time is given up on.
class ServerCalibrationLog : public QObject
{
    Q_OBJECT

public:
    static constexpr int ListWithinMs = 10000;
    // The entries oldest first, or the reason there are none.
    using Listed =
        std::function<void(const QList<CalibrationEntry> &entries, const QString &error)>;

    explicit ServerCalibrationLog(const ServerSettings &settings, QObject *parent = nullptr);
    // Does not wait: a question the server has not answered is left to end on its own.
    ~ServerCalibrationLog() override;

    // done is called on context's thread, once, unless context is gone by then.
    void request(QObject *context, Listed done);

private:
    QThread *thread;
    QObject *worker;
    ServerSettings settings;
    QString connectionName;
};
