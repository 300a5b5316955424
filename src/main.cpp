#include "app/Module1.h"
#include "app/Navigator.h"
#include "app/Startup.h"
#include "platform/RealServices.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    configureApplication(app);
    Navigator navigator(realServices());
    registerWindows(navigator);
    Module1::Main(navigator);
    return app.exec();
}
