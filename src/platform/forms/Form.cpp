#include "Form.h"

#include "Desktop.h"
#include "FrameFlags.h"

#include <QAbstractButton>
#include <QBackingStore>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace forms {

namespace {
// How long Refresh waits for the window system to put a just-shown window on screen.
constexpr int kExposeWaitMs = 1000;

// Calls back when the watched window is on screen.
class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWindow* window, std::function<void()> exposed)
        : window_(window), exposed_(std::move(exposed)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed())
            exposed_();
        return false;
    }

private:
    QPointer<QWindow> window_;
    std::function<void()> exposed_;
};

} // namespace

FormWindow::FormWindow(const FormDesign& design)
    : QWidget(nullptr, frames::frameFlags(design.frame)), design_(design) {
    setObjectName(QString::fromLatin1(design.name));
    setWindowTitle(QString::fromUtf8(design.caption));
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!design.closeBox) {
        // Keep the title bar but leave out the close button.
        setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        setWindowFlag(Qt::WindowSystemMenuHint, false);
    }
    if (design.icon)
        setWindowIcon(QIcon(QString::fromLatin1(design.icon)));
    if (design.pointer)
        setCursor(pictures::pointerCursor(design.pointer, design.pointerHotSpot));

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    client_ = new ClientArea(design, this);
    client_->setAccessibleName(QString::fromUtf8(design.accessibleName));
    client_->setClickable(design.clickable);
    if (isSizable()) {
        // The client area grows with the window; its controls stay where they are.
        layout_->setSizeConstraint(QLayout::SetNoConstraint);
        layout_->addWidget(client_);
    } else {
        client_->setFixedSize(client_->sizeHint());
        layout_->setSizeConstraint(QLayout::SetFixedSize);
        layout_->addWidget(client_, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    fitToClient();
}

bool FormWindow::isSizable() const {
    return design_.frame == design::Frame::Sizable || design_.frame == design::Frame::SizableTool;
}

void FormWindow::setDefaultButton(QAbstractButton* button) {
    defaultButton_ = button;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        // Outside a dialog, Qt takes the default mark from a button that passes the
        // focus on; one that is not "auto default" keeps it, and still takes Enter.
        push->setAutoDefault(false);
        push->setDefault(true);
    }
}

void FormWindow::setMenuBar(QMenuBar* menuBar) {
    layout_->setMenuBar(menuBar);
    fitToClient();
}

void FormWindow::fitToClient() {
    // Polished now, as showing would: a menu bar takes its final height from the style,
    // and the window its final size before it is placed.
    ensurePolished();
    if (QWidget* menuBar = layout_->menuBar())
        menuBar->ensurePolished();
    layout_->activate();
    if (isSizable())
        resize(layout_->totalSizeHint());
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers() & ~(Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Default and cancel buttons answer Enter and Escape even when they are invisible.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (defaultButton_) {
            defaultButton_->click();
            return;
        }
        // With no default button, Enter presses the focused button as Space does.
        if (auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
            focused && focused->isEnabled()) {
            focused->click();
            return;
        }
    }
    if (key == Qt::Key_Escape) {
        if (cancelButton_) {
            cancelButton_->click();
            return;
        }
        if (design_.escapeCloses) {
            emit closeRequested();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Its owner decides whether and how the window goes away.
    event->ignore();
    emit closeRequested();
}

Form::Form(const FormDesign& design) : design_(design) {}

Form::~Form() {
    for (const Leaving& leaving : leaving_)
        delete leaving.window.data();
    delete window_.data();
}

void Form::setDesktop(Desktop* desktop) {
    desktop_ = desktop;
    if (desktop_)
        connect(&desktop_->handOver, &KeyboardHandOver::mayGo, this, &Form::mayGo);
}

bool Form::isShown() const {
    return window_ && (window_->isVisible() || showing_) &&
           !(desktop_ && desktop_->handOver.isLeaving(window_));
}

void Form::load() {
    if (window_)
        return;
    window_ = new FormWindow(design_);
    placed_ = false;
    connect(window_, &FormWindow::closeRequested, this, &Form::closeFromFrame);
    if (design_.clickable)
        connect(window_->client(), &ClientArea::clicked, this, [this] { Form_Click(); });
    makeControls(*window_);
    Form_Load();
}

void Form::show() {
    load();
    if (!window_)
        return; // Form_Load unloaded the window again
    // Shown again while it waited to go: it stays.
    std::erase_if(leaving_, [this](const Leaving& l) { return l.window == window_; });
    if (window_->isHidden() && !showing_) {
        window_->client()->restorePicture();
        pictures::restorePictures(window_);
    }
    if (desktop_)
        desktop_->handOver.shown(window_);
    // Every Show puts the focus on the first control in tab order that can take it; a
    // handler that wants it elsewhere moves it afterwards.
    for (QWidget* w = firstInTabOrder_; w && w != window_; w = w->nextInFocusChain()) {
        if (w->isVisibleTo(window_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    if (showing_)
        return; // still waiting for its frame
    if (!placed_ && desktop_) {
        placed_ = true;
        showing_ = true;
        desktop_->placement.place(*window_, design_, [this, window = window_] {
            if (window == window_ && showing_)
                map();
        });
        return;
    }
    map();
}

void Form::map() {
    showing_ = false;
    if (desktop_ && window_->isHidden())
        desktop_->placement.showingAgain(*window_, design_);
    if (desktop_ && !design_.showInTaskbar) {
        window_->winId();
        desktop_->x11.skipTaskbar(*window_->windowHandle());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (desktop_) {
        desktop_->x11.focusWithoutWindowManager(*window_->windowHandle());
        desktop_->handOver.mapped(window_);
    }
}

void Form::hide() {
    load();
    if (!window_)
        return;
    if (showing_) {
        // Hidden before it was ever on screen.
        showing_ = false;
        placed_ = false;
        if (desktop_)
            desktop_->placement.forget(*window_);
    }
    letGo(window_, false);
}

bool Form::unload() {
    if (!window_)
        return true;
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    if (!window_)
        return true; // Form_Unload ended the program
    letGo(takeWindow(), true);
    return true;
}

FormWindow* Form::takeWindow() {
    FormWindow* window = window_;
    window_ = nullptr;
    showing_ = false;
    if (desktop_)
        desktop_->placement.forget(*window);
    releaseControls();
    return window;
}

void Form::destroyWindow() {
    std::vector<Leaving> leaving;
    leaving.swap(leaving_);
    for (const Leaving& going : leaving)
        gone(going.window, true);
    if (window_)
        gone(takeWindow(), true);
}

void Form::letGo(FormWindow* window, bool destroy) {
    for (Leaving& leaving : leaving_) {
        if (leaving.window == window) {
            // Hidden, and now unloaded, while it waits: it is destroyed when it goes.
            leaving.destroy = leaving.destroy || destroy;
            return;
        }
    }
    if (desktop_ && !desktop_->handOver.leave(window)) {
        leaving_.push_back({window, destroy});
        return;
    }
    gone(window, destroy);
}

void Form::mayGo(QWidget* window) {
    for (auto it = leaving_.begin(); it != leaving_.end(); ++it) {
        if (it->window == window) {
            const Leaving going = *it;
            leaving_.erase(it);
            gone(going.window, going.destroy);
            return;
        }
    }
}

void Form::gone(FormWindow* window, bool destroy) {
    if (!window)
        return;
    if (desktop_ && window == window_ && window->isVisible())
        desktop_->placement.hiding(*window);
    window->hide();
    if (destroy) {
        // A handler of the window may still be running: it is deleted once control
        // returns to the event loop.
        window->deleteLater();
        return;
    }
    // A hidden window keeps its controls and their values but not its pixels: its
    // pictures and the image it was drawn in are made again when it shows.
    window->client()->releasePicture();
    pictures::releasePictures(window);
    if (QBackingStore* drawn = window->backingStore())
        drawn->resize(QSize(1, 1));
}

void Form::refresh() {
    load();
    if (!window_)
        return;
    // A window shown a moment ago is not on screen until the window system says so, and
    // Qt paints nothing before that. This is the one wait a window's life keeps: Refresh
    // promises the window painted when it returns, and only the event loop can hear the
    // window system. It takes no input, ends as soon as the window is on screen, and the
    // game calls it once, at start, before anything else runs.
    QWindow* handle = window_->windowHandle();
    if (window_->isVisible() && handle && !handle->isExposed()) {
        QEventLoop loop;
        QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
        auto* watcher = new ExposeWatcher(handle, [&loop] { loop.quit(); });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        delete watcher;
    }
    if (window_)
        window_->repaint();
}

QString Form::caption() {
    load();
    return window_ ? window_->windowTitle() : QString();
}

void Form::setCaption(const QString& caption) {
    load();
    if (window_)
        window_->setWindowTitle(caption);
}

void Form::closeFromFrame() {
    if (!design_.closeBox || !window_)
        return;
    if (unload() && onUnloadedFromFrame)
        onUnloadedFromFrame(*this);
}

void Form::setTabOrder(const QList<QWidget*>& controls) {
    QWidget* previous = nullptr;
    QList<QLabel*> pendingLabels;
    for (QWidget* control : controls) {
        // A picture box is a label that takes the focus; a caption passes it on.
        auto* label = qobject_cast<QLabel*>(control);
        if (label && !(label->focusPolicy() & Qt::TabFocus)) {
            pendingLabels.append(label);
            continue;
        }
        // Only a caption with a mnemonic hands the focus on, and only such a caption
        // names the control to screen readers: a picture or a text before a control
        // is not its label.
        for (QLabel* label : pendingLabels) {
            if (!QKeySequence::mnemonic(label->text()).isEmpty())
                label->setBuddy(control);
        }
        pendingLabels.clear();
        if (previous)
            QWidget::setTabOrder(previous, control);
        else
            firstInTabOrder_ = control;
        previous = control;
    }
}

} // namespace forms
