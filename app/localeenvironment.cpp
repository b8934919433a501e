#include "app/localeenvironment.h"

#include <QLocale>

namespace {

// The categories Qt's system locale takes numbers, dates, sizes and messages from.
const char *const FormatCategories[] = {"LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MEASUREMENT",
                                        "LC_MESSAGES"};

// The locale names to try for a UI language, the most common first.
QList<QByteArray> candidates(const QString &language)
{
    if (QLocale(language).language() == QLocale::Chinese)
        return {"zh_CN.UTF-8"};
    return {"en_US.UTF-8", "C.UTF-8"};
}

// What a category resolves to, as the C library and Qt resolve it.
QByteArray effective(const std::function<QByteArray(const char *)> &environment,
                     const char *category)
{
    for (const char *name : {"LC_ALL", category, "LANG"}) {
        const QByteArray value = environment(name);
        if (!value.isEmpty())
            return value;
    }
    return QByteArrayLiteral("C");
}

QLocale::Language languageOf(const QByteArray &name)
{
    // "zh_CN.UTF-8@variant": the part before the character set and the modifier.
    const QByteArray bare = name.split('.').first().split('@').first();
    // "C" and "POSIX" write English.
    if (bare == "C" || bare == "POSIX")
        return QLocale::English;
    return QLocale(QString::fromLatin1(bare)).language();
}

// The first language of LANGUAGE, which Qt prefers to LC_MESSAGES when they contradict.
QByteArray firstListed(const std::function<QByteArray(const char *)> &environment)
{
    return environment("LANGUAGE").split(':').first();
}

} // namespace

QList<LocaleVariable>
localeEnvironmentFor(const QString &language,
                     const std::function<QByteArray(const char *)> &environment,
                     const std::function<bool(const QByteArray &)> &installed)
{
    const QLocale::Language wanted = QLocale(language).language();
    bool differs = false;
    for (const char *category : FormatCategories)
        differs = differs || languageOf(effective(environment, category)) != wanted;
    const QByteArray listed = firstListed(environment);
    const bool listedDiffers = !listed.isEmpty() && languageOf(listed) != wanted;
    differs = differs || listedDiffers;
    if (!differs)
        return {};
    QByteArray chosen;
    for (const QByteArray &name : candidates(language)) {
        if (installed(name)) {
            chosen = name;
            break;
        }
    }
    if (chosen.isEmpty())
        return {};
    QList<LocaleVariable> changes;
    // LC_ALL would override every category; what it held stays the character set.
    const QByteArray all = environment("LC_ALL");
    if (!all.isEmpty()) {
        changes.append({"LC_ALL", std::nullopt});
        if (environment("LC_CTYPE").isEmpty())
            changes.append({"LC_CTYPE", all});
    }
    for (const char *category : FormatCategories)
        changes.append({category, chosen});
    // A language list that names another language first would win over the categories; it
    // names the chosen locale's language instead, or goes where that is the bare C locale.
    if (listedDiffers) {
        const QByteArray bare = chosen.split('.').first();
        changes.append({"LANGUAGE", bare == "C" ? std::nullopt : std::optional(bare)});
    }
    return changes;
}
