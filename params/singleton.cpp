/*
 * Builds the parameter store on first request; after a release the next request builds a new one
 * with tolerance 2.
 */
#include "params/singleton.h"

Singleton *Singleton::self = nullptr;
QMutex Singleton::lock;

Singleton *Singleton::instance()
{
    if (self)
        return self;
    QMutexLocker locker(&lock);
    if (!self) {
        auto *store = new Singleton;
        store->tolerance = 2;
        self = store;
    }
    return self;
}

void Singleton::release()
{
    QMutexLocker locker(&lock);
    delete self;
    self = nullptr;
}
