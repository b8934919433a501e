#include "link/portaccess.h"

// Every user may open a COM port on Windows; access is denied only while another program has it.
PortDenial portDenial(const QString &portName)
{
    Q_UNUSED(portName);
    return PortDenial::InUse;
}
