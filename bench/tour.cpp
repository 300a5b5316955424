// The game started the way main.cpp starts it, with real services, then walked through
// every window and a few matches by a driver that clicks and types as a player would.
// Run under /usr/bin/time by tour_memory.sh, next to bare_label, for the peak memory.
//
//   bench_tour [MATCHES]      every window, MATCHES matches (3 when left out), then quit
//   bench_tour main           stop as soon as the main window is on the screen
//
// STUMPLINE_TOUR_VERBOSE=1 prints the resident memory at each step;
// STUMPLINE_TOUR_SMAPS=FOLDER keeps the memory map of each step in FOLDER.

#include "GameWindows.h"
#include "app/Startup.h"
#include "platform/forms/Form.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <vector>

using namespace forms;

namespace {

// A visible, exposed top-level window of the game with the given design name.
QWidget* shown(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible() && w->windowHandle() &&
            w->windowHandle()->isExposed())
            return w;
    }
    return nullptr;
}

// A left click in the middle of the widget and Enter, as the window system delivers
// them; the tour stays clear of the test library so that its memory is the game's own.
void mouseClick(QWidget* target) {
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void pressEnter(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &release);
}

// The resident and peak resident memory so far, as the kernel reports them.
QByteArray residentMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "?";
    QByteArray figures;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:"))
            figures += line.simplified() + ' ';
    }
    // What the allocator holds, and how much of it is in use: the rest is freed memory
    // it has not given back.
    const struct mallinfo2 heap = mallinfo2();
    figures += QByteArray("heap: ") + QByteArray::number(qulonglong(heap.arena / 1024)) +
               " kB held, " + QByteArray::number(qulonglong(heap.uordblks / 1024)) +
               " kB in use, " + QByteArray::number(qulonglong(heap.hblkhd / 1024)) + " kB mapped";
    return figures;
}

// A copy of the process's memory map with the resident size of every mapping, as the
// kernel reports it, in FOLDER/NN-WINDOW.smaps, for finding where the memory goes.
void keepMemoryMap(const QString& folder, std::size_t step, const char* window) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile copy(QStringLiteral("%1/%2-%3.smaps")
                   .arg(folder)
                   .arg(step, 2, 10, QLatin1Char('0'))
                   .arg(QLatin1String(window)));
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(smaps.readAll());
}

QWidget* control(QWidget* window, const char* name) {
    return window->findChild<QWidget*>(QString::fromLatin1(name));
}

void click(QWidget* window, const char* name) {
    QWidget* target = control(window, name);
    if (!target) {
        std::fprintf(stderr, "tour: no %s in %s\n", name, qPrintable(window->objectName()));
        QApplication::exit(2);
        return;
    }
    mouseClick(target);
}

void menu(const char* action) {
    QWidget* main = shown("frmMain");
    auto* item = main ? main->findChild<QAction*>(QString::fromLatin1(action)) : nullptr;
    if (item)
        item->trigger();
}

// One step of the tour: waits for its window, then acts on it. Steps run from a timer,
// so a message box's own event loop keeps the tour going.
struct Step {
    const char* window;
    std::function<void(QWidget*)> act;
};

void addMoney(std::vector<Step>& steps, const char* sum) {
    steps.push_back({"frmMoney", [sum](QWidget* w) {
                         auto* edit = static_cast<QLineEdit*>(control(w, "txtSum"));
                         edit->setText(QString::fromLatin1(sum));
                         pressEnter(edit);
                     }});
}

std::vector<Step> tour(int matches, bool stopAtMain) {
    std::vector<Step> steps;
    steps.push_back(
        {"frmSplash", [](QWidget* w) { mouseClick(static_cast<FormWindow*>(w)->client()); }});
    addMoney(steps, "b100");
    if (stopAtMain) {
        steps.push_back({"frmMain", [](QWidget*) { QApplication::exit(0); }});
        return steps;
    }
    for (int i = 0; i < matches; ++i) {
        steps.push_back({"frmMain", [](QWidget*) { menu("mnuMatchPlay"); }});
        steps.push_back({"frmMatchType", [](QWidget* w) { click(w, "btn1"); }});
        steps.push_back({"frmMOpt", [](QWidget* w) { click(w, "cmdOK"); }});
        steps.push_back({"frmMatch", [](QWidget* w) { click(w, "cmdOK"); }});
        steps.push_back({"frmResults", [](QWidget* w) { click(w, "cmdOKi"); }});
        steps.push_back({"frmResults", [](QWidget* w) { click(w, "cmdOK"); }});
    }
    // The gallery: the code in the money box, then OK in the About box.
    steps.push_back({"frmMain", [](QWidget*) { menu("mnuFileMoney"); }});
    addMoney(steps, "Parvel");
    steps.push_back({"frmMain", [](QWidget*) { menu("mnuHelpAbout"); }});
    steps.push_back({"frmAbout", [](QWidget* w) { click(w, "cmdOK"); }});
    steps.push_back({"frmEgg", [](QWidget* w) { w->close(); }});
    steps.push_back({"frmMain", [](QWidget*) { menu("mnuFileLinks"); }});
    steps.push_back({"frmLinks", [](QWidget* w) { w->close(); }});
    steps.push_back({"frmMain", [](QWidget*) { menu("mnuHelpReadme"); }});
    steps.push_back({"frmReadme", [](QWidget* w) { click(w, "btnOK"); }});
    steps.push_back({"frmMain", [](QWidget*) { menu("mnuMatchWC"); }});
    steps.push_back({"frmWC2k3", [](QWidget* w) { click(w, "btnOK"); }});
    steps.push_back({"frmMain", [](QWidget*) { QApplication::exit(0); }});
    return steps;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool stopAtMain = argc > 1 && QByteArrayView(argv[1]) == "main";
    const int matches = argc > 1 && !stopAtMain ? std::atoi(argv[1]) : 3;
    const std::vector<Step> steps = tour(matches, stopAtMain);
    const bool verbose = qEnvironmentVariableIsSet("STUMPLINE_TOUR_VERBOSE");
    const QString smapsFolder = qEnvironmentVariable("STUMPLINE_TOUR_SMAPS");
    std::size_t next = 0;
    int idle = 0;
    bool busy = false;
    QTimer driver;
    // The tour's own argument is not the game's: the game refuses what it does not know.
    int gameArgc = 1;
    return runGame(gameArgc, argv, registerWindows, [&](QApplication&) {
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // "Good!" and the other message boxes: take their default answer.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (box->isVisible() && box->windowHandle()->isExposed())
                    pressEnter(box);
                return;
            }
            if (busy || next == steps.size())
                return;
            if (QWidget* w = shown(steps[next].window)) {
                const Step& step = steps[next++];
                idle = 0;
                if (verbose)
                    std::fprintf(stderr, "tour: %-12s resident %s\n", step.window,
                                 residentMemory().constData());
                if (!smapsFolder.isEmpty())
                    keepMemoryMap(smapsFolder, next, step.window);
                // Acted on from a fresh event, not inside this tick: a timer does not
                // fire again while its handler runs, and a message box the action opens
                // runs its own loop until the driver answers it.
                busy = true;
                QTimer::singleShot(0, qApp, [&step, &busy, window = QPointer<QWidget>(w)] {
                    if (window)
                        step.act(window);
                    busy = false;
                });
            } else if (++idle > 500) {
                std::fprintf(stderr, "tour: %s never came\n", steps[next].window);
                QApplication::exit(1);
            }
        });
        driver.start(20);
    });
}
