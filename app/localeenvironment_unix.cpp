/*
 * Applies the changes localeEnvironmentFor works out to the environment of this process.
 */
#include "app/localeenvironment.h"

#include <clocale>

void matchSystemLocale(const QString &language)
{
    const auto environment = [](const char *name) { return qgetenv(name); };
    const auto installed = [](const QByteArray &name) {
        // newlocale builds a separate locale object, so probing a name leaves the process's own
        // locale alone.
        const locale_t probe = newlocale(LC_ALL_MASK, name.constData(), locale_t(nullptr));
        if (probe == locale_t(nullptr))
            return false;
        freelocale(probe);
        return true;
    };
    // The list is complete before the first variable is written.
    for (const LocaleVariable &change : localeEnvironmentFor(language, environment, installed)) {
        if (change.value)
            qputenv(change.name.constData(), *change.value);
        else
            qunsetenv(change.name.constData());
    }
}
