#pragma once

#include <QMutex>
#include <QObject>

// The process-wide parameter store. The tolerance is in tenths of a gloss unit, the unit of
// raw gloss.
class Singleton : public QObject
{
    Q_OBJECT

public:
    static Singleton *instance();
    static void release();

    uchar tolerance = 2;

private:
    Singleton() = default;

    static Singleton *self;
    static QMutex lock;
};
