#include "app/commandline.h"
#include "app/identity.h"
#include "common/language.h"
#include "app/legacysettings.h"
#include "app/localeenvironment.h"
#include "common/logcategories.h"
#include "app/mainwindow.h"
#include "archive/readingarchive.h"
#include "link/portlister.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    setApplicationIdentity();
    installMessagePattern();

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartRequest request = parseCommandLine(arguments);
    switch (request.action) {
    case StartRequest::ShowHelp: {
        // An application object without a platform, only so that the usage line names the
        // program as it was started.
        const QCoreApplication core(argc, argv);
        std::fputs(qPrintable(commandLineHelp()), stdout);
        return 0;
    }
    case StartRequest::ShowVersion:
        std::printf("%s\n", qPrintable(request.message));
        return 0;
    case StartRequest::Fail:
        std::fprintf(stderr, "velmora: %s\n", qPrintable(request.message));
        return 2;
    case StartRequest::Run:
        break;
    }

    // The language is known before the application object is built, which fixes the system
    // locale; the settings are read without it.
    const QString language = request.language.isEmpty() ? uilanguage::stored() : request.language;
    matchSystemLocale(language);
    QApplication app(argc, argv);
    QApplication::setWindowIcon(applicationIcon());
    carryOverLegacySettings();
    const UiTranslations translations(language);

    std::unique_ptr<ExtraPortLister> extraPorts;
    if (!request.ports.isEmpty()) {
        extraPorts = std::make_unique<ExtraPortLister>(request.ports, PortLister::current());
        PortLister::install(extraPorts.get());
    }

    int code = 0;
    {
        // Declared first, so that it outlives the windows whose sessions it ends.
        ReadingArchive archive(ReadingArchive::defaultPath());
        MainWindow window;
        window.show();
        // Once the event loop runs, so that the window is up before a box about the archive,
        // and before the port is first scanned.
        QMetaObject::invokeMethod(
            &window, [&window, &archive] { window.useArchive(&archive); }, Qt::QueuedConnection);
        if (!request.file.isEmpty()) {
            // Once the event loop runs, so that the window is up before any box about the file.
            QMetaObject::invokeMethod(
                &window, [&window, &request] { window.openAtStart(request.file); },
                Qt::QueuedConnection);
        }
        code = app.exec();
    }
    PortLister::install(nullptr);
    return code;
}
