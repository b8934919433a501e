#pragma once

#include <QIcon>

// The names the program goes by: settings live under the organisation and application names,
// the desktop matches windows to the entry through the desktop file name, and the About box and
// --version state the version. Safe to call before the application object exists.
void setApplicationIdentity();

// The application icon, at every size the build draws.
QIcon applicationIcon();
