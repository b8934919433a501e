#include "app/localeenvironment.h"

// Qt takes the Windows system locale from the user's regional settings, not from the
// environment: there is nothing to match.
void matchSystemLocale(const QString &) {}
