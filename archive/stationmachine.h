#pragma once

#include <QString>

// The computer and the user an archive belongs to: the system's machine id (the host name where
// the system has none) and the login. A file copied to another computer, or opened by another
// user, keeps its contents but not this.
QString thisMachine();
// The login the program runs under.
QString loginName();
