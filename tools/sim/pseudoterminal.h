#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair in raw mode. The program under test opens the serial end by its path;
// the simulator reads and writes the other end. The serial end is kept open here too, so the
// other end never reports a hang-up while no program has it open.
class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;
    ~PseudoTerminal();

    bool open(QString *error);
    // A symbolic link to the serial end, for a path that stays the same from run to run. It is
    // removed again with this object, if it still points here.
    bool linkAs(const QString &path, QString *error);
    int fd() const { return m_master; }
    QString serialPath() const { return m_serialPath; }

    QByteArray readAvailable();
    // False when the line could not take all of it (nobody reads the serial end).
    bool write(const QByteArray &bytes);

private:
    int m_master = -1;
    int m_serial = -1;
    QString m_serialPath;
    QString m_link;
};
