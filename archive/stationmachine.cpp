#include "archive/stationmachine.h"

#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

QString loginName()
{
#ifdef Q_OS_UNIX
    // The account, not the environment: a program started by a service or a scheduler sees
    // another USER, or none, for the same person.
    if (const passwd *account = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(::geteuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

QString thisMachine()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    const QString machine = id.isEmpty() ? QSysInfo::machineHostName() : QString::fromLatin1(id);
    return machine + QLatin1Char('/') + loginName();
}
