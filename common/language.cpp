/*
 * Keeps the chosen language code in the user's settings and loads the translation catalogues that
 * go with a code. A UiTranslations object loads and installs its catalogues in its constructor and
 * owns them until it is destroyed, so it has to live as long as the texts are needed.
 * textInEveryLanguage works apart from that: its catalogues are loaded but never installed.
 */
#include "common/language.h"

#include "common/logcategories.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

const char LanguageKey[] = "language";

QSettings userSettings()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

} // namespace

QString uilanguage::stored()
{
    // A missing key reads as an empty string and a code outside all() is ignored, so both end as
    // Chinese.
    const QString code = userSettings().value(LanguageKey).toString();
    return all().contains(code) ? code : Chinese;
}

void uilanguage::store(const QString &code)
{
    userSettings().setValue(LanguageKey, code);
}

QStringList uilanguage::textInEveryLanguage(const char *context, const char *source)
{
    // Loaded once, whatever language is in effect.
    static const std::vector<std::unique_ptr<QTranslator>> catalogues = [] {
        std::vector<std::unique_ptr<QTranslator>> loaded;
        for (const QString &code : all()) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(QStringLiteral(":/i18n/velmora_%1.qm").arg(code)))
                loaded.push_back(std::move(translator));
        }
        return loaded;
    }();
    QStringList texts{QString::fromUtf8(source)};
    for (const auto &catalogue : catalogues) {
        // A catalogue without the text returns an empty string; one that repeats the source adds
        // no second entry.
        const QString text = catalogue->translate(context, source);
        if (!text.isEmpty() && !texts.contains(text))
            texts << text;
    }
    return texts;
}

UiTranslations::UiTranslations(const QString &code)
{
    const QLocale locale(code);
    QLocale::setDefault(locale);
    const QString qtCatalogues = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    install(locale, QStringLiteral("qtbase"), qtCatalogues);
    install(locale, QStringLiteral("qtserialport"), qtCatalogues);
    // Installed last because Qt searches the newest translator first, so the program's texts win
    // over Qt's.
    install(locale, QStringLiteral("velmora"), QStringLiteral(":/i18n"));
}

UiTranslations::~UiTranslations()
{
    // Unregistered first; the vector deletes the translators only after this body.
    for (const auto &translator : translators)
        QCoreApplication::removeTranslator(translator.get());
}

QStringList UiTranslations::files() const
{
    QStringList list;
    for (const auto &translator : translators)
        list << translator->filePath();
    return list;
}

void UiTranslations::install(const QLocale &locale, const QString &name, const QString &directory)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), directory)) {
        qCWarning(lcApp).noquote()
            << "no" << name << "catalogue for" << locale.name() << "in" << directory;
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    qCInfo(lcApp).noquote() << "catalogue" << translator->filePath() << "in effect";
    translators.push_back(std::move(translator));
}
