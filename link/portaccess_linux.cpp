#include "link/portaccess.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

PortDenial portDenial(const QString &portName)
{
    const QString path =
        portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
    // Without rights to the device node the system says so. With them, the refusal came from
    // another program's lock file or its exclusive open (EBUSY), which Qt reports alike.
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return PortDenial::NoPermission;
    return PortDenial::InUse;
}
