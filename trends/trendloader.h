#pragma once

#include "archive/serversettings.h"
#include "trends/trendsql.h"

#include <QObject>

class QThread;
class TrendLoaderWorker;

// Where the trend's points come from: the station's archive file, read through a read-only
// connection of its own, or the lab server.
struct TrendOrigin
{
    SessionTable table = SessionTable::Local;
    QString path;
    ServerSettings server;

    static TrendOrigin local(const QString &path) { return {SessionTable::Local, path, {}}; }
    static TrendOrigin lab(const ServerSettings &server)
    {
        return {SessionTable::Server, QString(), server};
    }
};

// Reads a trend's points on a thread of its own, so that a large query or a slow server never
// holds up the window. Questions are answered in order; each answer names its ticket, so that
// a window that asked again meanwhile can drop the older one.
class TrendLoader : public QObject
{
    Q_OBJECT

public:
    explicit TrendLoader(const TrendOrigin &origin, QObject *parent = nullptr);
    // Does not wait for a question under way: its answer is dropped.
    ~TrendLoader() override;

    const TrendOrigin &origin() const { return from; }
    quint64 load(const TrendQuery &query);
    quint64 loadChoices();

signals:
    void loaded(quint64 ticket, const QList<TrendPoint> &points, const QString &error);
    void choicesLoaded(quint64 ticket, const TrendChoices &choices, const QString &error);

private:
    TrendOrigin from;
    QThread *thread;
    TrendLoaderWorker *worker;
    quint64 lastTicket = 0;
};
