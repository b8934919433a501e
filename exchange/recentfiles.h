#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QSettings;

// The files opened and saved lately, kept in the per-user settings as the array
// "recentFileList" of "file" values, newest first, and offered in a submenu of the File menu.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    enum { MenuSize = 5 };

    explicit RecentFiles(QObject *parent = nullptr);

    // Adds the submenu "最近的文件" and the separator after it to a menu; both show only while
    // the list holds a file.
    void addTo(QMenu *menu);
    void remember(const QString &path);
    static QStringList stored();

signals:
    void chosen(const QString &path);

private:
    static QStringList readList(QSettings &settings);
    void setVisible(bool visible);
    void updateEntries();

    QAction *entries[MenuSize] = {};
    QAction *separator = nullptr;
    QAction *menuAction = nullptr;
};
