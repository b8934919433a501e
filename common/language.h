#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLocale;
class QTranslator;

// The languages of the user interface, by the codes that --lang and the settings use.
namespace uilanguage {

inline const QString Chinese = QStringLiteral("zh_CN");
inline const QString English = QStringLiteral("en");

inline QStringList all()
{
    return {Chinese, English};
}

// Chinese unless the settings hold another language of the program: the system locale never
// decides.
QString stored();
void store(const QString &code);

// A text of the program as every language of the program writes it, the source first: what
// a file written under another language may hold.
QStringList textInEveryLanguage(const char *context, const char *source);

} // namespace uilanguage

// Puts a language into effect for the whole program: Qt's own catalogues (so that file dialogs
// and box buttons speak it), the program's own embedded catalogue, and the default locale.
// The catalogues are removed again when the object goes.
class UiTranslations
{
public:
    explicit UiTranslations(const QString &code);
    ~UiTranslations();
    UiTranslations(const UiTranslations &) = delete;
    UiTranslations &operator=(const UiTranslations &) = delete;

    // The files of the catalogues in effect, for diagnosis.
    QStringList files() const;

private:
    void install(const QLocale &locale, const QString &name, const QString &directory);

    std::vector<std::unique_ptr<QTranslator>> translators;
};
