/*
 * Builds the Services bundle the game runs on by pointing each member at a Qt- or desktop-backed
 * implementation. These live in function-local statics made on the first call, so every call hands
 * out pointers to the same objects, which stay valid until the program exits.
 */
#include "RealServices.h"

#include "platform/forms/MessageBoxes.h"
#include "platform/services/DesktopLauncher.h"
#include "platform/services/DiskFileSystem.h"
#include "platform/services/GameFolder.h"
#include "platform/services/ProgramStarter.h"
#include "platform/services/RandomSource.h"
#include "platform/services/SettingsStore.h"
#include "platform/services/SystemInfoSearch.h"

#include <QCoreApplication>

using namespace forms;

Services realServices() {
    static QtMessageBoxes messages;
    static DesktopLauncher launcher;
    static QtSettingsStore settings;
    static DiskFileSystem files;
    static TimeSeededRandom random;
    static DetachedProgramStarter programs;
    static SystemInfoSearch registry = SystemInfoSearch::fromEnvironment();
    Services services;
    services.messages = &messages;
    services.launcher = &launcher;
    services.settings = &settings;
    services.files = &files;
    services.random = &random;
    services.programs = &programs;
    services.registry = &registry;
    // The folder is looked up each time executableFolder is called, not once here.
    services.executableFolder = [] { return gamefolder::folder(); };
    // QCoreApplication::exit only asks the event loop to stop with this code and then returns to
    // the caller.
    services.quit = [](int code) { QCoreApplication::exit(code); };
    return services;
}
