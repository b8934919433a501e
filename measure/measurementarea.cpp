/*
 * Wraps a QMdiArea so that callers deal in measurement windows and not in the frames around them.
 * addWindow() puts each new window in a sub-window, and childOf() leads back from a frame to its
 * window for the activation signal and the lookups.
 */
#include "measure/measurementarea.h"

#include "measure/mdichild.h"

#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

MeasurementArea::MeasurementArea(QObject *parent) : QObject(parent), mdiArea(new QMdiArea)
{
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(mdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *subWindow) { emit activeWindowChanged(childOf(subWindow)); });
}

QWidget *MeasurementArea::dialogParent() const
{
    return mdiArea->window();
}

MdiChild *MeasurementArea::childOf(QMdiSubWindow *subWindow)
{
    // Gives null for no frame and for a frame holding some other widget, so callers have to expect
    // null.
    return subWindow ? qobject_cast<MdiChild *>(subWindow->widget()) : nullptr;
}

MdiChild *MeasurementArea::addWindow(bool receiving)
{
    auto *child = new MdiChild(mdiArea);
    child->setWindowTitle(QString());
    // Set before windowAdded() goes out: listeners that connect there read the state from the
    // session, as its change signal has already passed.
    child->session().setReceiving(receiving);
    // The frame becomes the window's parent, which activate() and closeWindow() rely on to find
    // it.
    QMdiSubWindow *subWindow = mdiArea->addSubWindow(child);
    // A blank one-pixel icon keeps the application icon out of the sub-window's title bar.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    subWindow->setWindowIcon(QIcon(QPixmap::fromImage(pixel)));
    subWindow->showMaximized();
    emit windowAdded(child);
    return child;
}

MdiChild *MeasurementArea::activeWindow() const
{
    return childOf(mdiArea->activeSubWindow());
}

QList<MdiChild *> MeasurementArea::windows() const
{
    QList<MdiChild *> children;
    for (QMdiSubWindow *subWindow : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (MdiChild *child = childOf(subWindow))
            children.append(child);
    }
    return children;
}

void MeasurementArea::activate(MdiChild *window)
{
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        mdiArea->setActiveSubWindow(subWindow);
}

void MeasurementArea::closeWindow(MdiChild *window)
{
    // Closing only the measurement window would leave its empty frame in the area.
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        subWindow->close();
    else
        window->close();
}

MdiChild *MeasurementArea::windowOfFile(const QString &path) const
{
    // A file that does not exist is open in no window, not in one whose path is still empty.
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalPath.isEmpty())
        return nullptr;
    for (MdiChild *child : windows()) {
        // A plain comparison is enough because the session keeps its path in canonical form; two
        // spellings of one file meet in the same text.
        if (child->session().filePath() == canonicalPath)
            return child;
    }
    return nullptr;
}
