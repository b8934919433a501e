#include "app/mainwindow.h"
#include "app/options.h"
#include "link/portlister.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    const Options options = parseOptions(QApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "velmora: %s\n", qPrintable(options.error));
        return 2;
    }
    std::unique_ptr<ExtraPortLister> extraPorts;
    if (!options.ports.isEmpty()) {
        extraPorts = std::make_unique<ExtraPortLister>(options.ports, PortLister::current());
        PortLister::install(extraPorts.get());
    }

    int code = 0;
    {
        MainWindow window;
        window.show();
        code = app.exec();
    }
    PortLister::install(nullptr);
    return code;
}
