/*
 * Translates signals of the instrument link and the port list into status bar text and message
 * boxes. Lasting port trouble goes into a label, which stays until a port opens, while
 * confirmations are temporary messages that expire. QStatusBar hides such a label while a
 * temporary message is up, so the slots that report a port as failed or gone also clear the
 * message. Nothing here changes the link; it is only asked whether it is open and on which port.
 */
#include "app/linkstatus.h"

#include "common/prompts.h"
#include "link/instrumentports.h"
#include "link/portentry.h"

#include <QLabel>
#include <QStatusBar>

LinkStatus::LinkStatus(InstrumentLink *link, InstrumentPorts *ports, QStatusBar *statusBar,
                       QWidget *boxParent, QObject *parent)
    : QObject(parent), link(link), statusBar(statusBar), boxParent(boxParent),
      label(new QLabel(statusBar))
{
    // The status bar is the label's parent and deletes it; this object only keeps the pointer.
    statusBar->addWidget(label);
    connect(ports, &InstrumentPorts::portListed, this, &LinkStatus::onPortListed);
    // An empty label is the sign of an open port: success has no text of its own here.
    connect(link, &InstrumentLink::portOpened, label, &QLabel::clear);
    connect(link, &InstrumentLink::portOpenFailed, this, &LinkStatus::onPortOpenFailed);
    connect(link, &InstrumentLink::portClosed, this, &LinkStatus::onPortGone);
    connect(link, &InstrumentLink::portLost, this, &LinkStatus::onPortGone);
    connect(link, &InstrumentLink::commandRefused, this, &LinkStatus::onCommandRefused);
    connect(link, &InstrumentLink::standardisationFinished, this,
            &LinkStatus::onStandardisationFinished);
    connect(link, &InstrumentLink::calibrationSucceeded, this, [this] { confirm(tr("校准成功")); });
    connect(link, &InstrumentLink::saveConfirmed, this, [this] { confirm(tr("存储成功")); });
    connect(link, &InstrumentLink::readConfirmed, this, [this] { confirm(tr("读取成功")); });
}

// Only the device on the open port is connected; another one listed beside it is not.
void LinkStatus::onPortListed(const QString &serialNumber, const QString &portName)
{
    // With COM3 open, a device listed on COM4 gives no message, and neither does any device while
    // the link is closed.
    if (link->isOpen() && isSamePort(portName, link->portName()))
        statusBar->showMessage(tr("设备连接:") + serialNumber, ConnectedMs);
}

void LinkStatus::onPortOpenFailed(const QString &name, QSerialPort::SerialPortError,
                                  const QString &reason)
{
    label->setText(tr("通讯端口未打开：") + name);
    // A confirmation still showing would cover the label just set.
    statusBar->clearMessage();
    Prompts::warning(boxParent, tr("错误"),
                     tr("设备通讯端口打开失败！") + QLatin1Char('\n') + reason);
}

// Said until a port is open again. The port that takes over may have opened already, when
// another receiver of the loss was told first.
void LinkStatus::onPortGone(const QString &name)
{
    // If COM3 is lost and another receiver has already opened COM4, the label was cleared by that
    // opening; writing now would report a loss over a working port.
    if (link->isOpen())
        return;
    label->setText(tr("设备已断开：") + name);
    statusBar->clearMessage();
}

void LinkStatus::onCommandRefused(InstrumentLink::Command command)
{
    Prompts::warning(boxParent, tr("错误"),
                     command == InstrumentLink::Command::Standardise
                         ? tr("通讯端口未打开，无法定标！")
                         : tr("通讯端口未打开，无法测量！"));
}

void LinkStatus::onStandardisationFinished(bool succeeded)
{
    // The status bar text lasts only ConfirmationMs, so the box repeats the result, failure
    // included.
    confirm(succeeded ? tr("定标成功") : tr("定标失败"));
    Prompts::information(boxParent, tr("信息"), succeeded ? tr("定标成功！") : tr("定标失败！"));
}

void LinkStatus::confirm(const QString &text)
{
    // A newer message replaces the one showing; after 600 ms without one, the label is visible
    // again.
    statusBar->showMessage(text, ConfirmationMs);
}
