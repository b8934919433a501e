#pragma once

#include <QList>
#include <QObject>

class MdiChild;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The measurement windows of the program in their multiple-document area: what the features
// see of the main window. They create, find and activate windows here, and learn of every new
// window, without knowing the main window.
class MeasurementArea : public QObject
{
    Q_OBJECT

public:
    explicit MeasurementArea(QObject *parent = nullptr);

    // The area itself; whoever shows it owns it.
    QMdiArea *area() const { return mdiArea; }
    // Where dialogs about the windows belong.
    QWidget *dialogParent() const;

    // A new window, shown maximized: it takes the instrument's readings or waits to be told to.
    MdiChild *addWindow(bool receiving);
    MdiChild *activeWindow() const;
    // In the order they were created.
    QList<MdiChild *> windows() const;
    void activate(MdiChild *window);
    // Closes a window with its frame.
    void closeWindow(MdiChild *window);
    // The window whose readings belong to a file, if one is open.
    MdiChild *windowOfFile(const QString &path) const;

signals:
    void windowAdded(MdiChild *window);
    // Also with no window, when the last one goes.
    void activeWindowChanged(MdiChild *window);

private:
    static MdiChild *childOf(QMdiSubWindow *subWindow);

    QMdiArea *mdiArea;
};
