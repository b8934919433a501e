#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Qt's file dialogs write sizes and dates in the system's locale, which QLocale::setDefault
// does not reach; on Unix Qt reads that locale once from the environment while the application
// object is built. These are the changes to the environment that make it the UI language's,
// to be applied before the application object exists.
struct LocaleVariable
{
    QByteArray name;
    std::optional<QByteArray> value; // none: unset it
    bool operator==(const LocaleVariable &other) const
    {
        return name == other.name && value == other.value;
    }
};

// environment reads a variable (empty when unset); installed tells whether the C library has a
// locale of that name. Nothing changes where the environment's language is the UI language
// already, or where the C library has no locale of the UI language: the character set stays
// the user's in any case.
QList<LocaleVariable>
localeEnvironmentFor(const QString &language,
                     const std::function<QByteArray(const char *)> &environment,
                     const std::function<bool(const QByteArray &)> &installed);

// Applies localeEnvironmentFor to this process's environment (app/localeenvironment_*.cpp).
void matchSystemLocale(const QString &language);
