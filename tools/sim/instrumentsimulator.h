#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <random>

struct SimulatorSettings
{
    double gloss = 86.2;  // gloss units
    double scatter = 0.3; // standard deviation of a reading, gloss units
    bool failStandardisation = false;
    QString serial = QStringLiteral("VM2024001");
    QString style = QStringLiteral("VG-60");
    QString name = QStringLiteral("VG-60");
    quint8 angle = 60;
    // The host answers within about 400 ms; more than this is reported as late.
    int heartbeatAnswerLimitMs = 1000;
};

// The glossmeter's behaviour without its port or timers: command bytes in, reply bytes out, and
// report lines for whoever watches the simulator. Lines about faults start with "problem:".
class InstrumentSimulator
{
public:
    explicit InstrumentSimulator(const SimulatorSettings &settings, quint32 seed);

    // Bytes from the host, in any chunks; returns the replies to the complete command frames.
    QByteArray receive(const QByteArray &bytes, const QDateTime &now);
    // A heartbeat frame to send now; its answer is expected within the limit.
    QByteArray heartbeat(const QDateTime &now);
    // Reports a heartbeat whose answer is overdue, once.
    void checkHeartbeatAnswer(const QDateTime &now);
    // A reading the instrument sends on its own, as after a press of its key.
    QByteArray measurement(const QDateTime &now);
    // One line typed at the simulator's console; returns what it makes the instrument send.
    QByteArray consoleCommand(const QString &line, const QDateTime &now);
    // While a scan runs ("scan RATE" until "stop"): the readings due by now, the first at once.
    QByteArray dueScanReadings(const QDateTime &now);
    bool scanning() const { return m_scanRate > 0; }

    bool quitRequested() const { return m_quit; }
    QStringList takeReports();
    const SimulatorSettings &settings() const { return m_settings; }

private:
    QByteArray answer(uchar code, uchar parameter, const QDateTime &now);
    QByteArray reading(const QDateTime &now, bool reported);
    QByteArray scanCommand(const QStringList &words, const QDateTime &now);
    void heartbeatAnswered(const QDateTime &now);
    void report(const QString &line);
    void problem(const QString &line);

    SimulatorSettings m_settings;
    std::mt19937 m_random;
    QByteArray m_pending;
    bool m_resynchronising = false;
    bool m_hostSpoke = false;
    std::optional<QDateTime> m_heartbeatSent;
    bool m_heartbeatOverdueReported = false;
    bool m_quit = false;
    double m_scanRate = 0; // readings a second; 0 while no scan runs
    QDateTime m_scanStart;
    qint64 m_scanSent = 0;
    QStringList m_reports;
};
