#include "Form.h"

#include "WindowFrame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace forms {

namespace {
// How long a window that goes waits for the window shown in its place to be activated.
constexpr int kHandOverMs = 500;
// How often a window waiting to go looks whether the new one has the keyboard.
constexpr int kLookForKeyboardMs = 10;
// How long a new window watches for its frame, and how often it looks.
constexpr int kPlacementWatchMs = 2000;
constexpr int kPlacementLookMs = 10;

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

int frameKind(Qt::WindowFlags flags) {
    return static_cast<int>(flags);
}

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
} // namespace

WindowStage::WindowStage() {
    handOver_.setSingleShot(true);
    handOver_.setInterval(kHandOverMs);
    connect(&handOver_, &QTimer::timeout, this, &WindowStage::handOverTimedOut);
    // Qt reports no event when the keyboard really arrives at a window it already calls
    // active, so a pending hand-over also looks for it.
    look_.setInterval(kLookForKeyboardMs);
    connect(&look_, &QTimer::timeout, this, [this] {
        if (nextHasKeyboard())
            finishLeaving();
    });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowStage::focusChanged);
}

WindowStage::~WindowStage() {
    finishLeaving();
}

std::optional<QMargins> WindowStage::knownFrame(Qt::WindowFlags kind) const {
    const auto known = frames_.find(frameKind(kind));
    if (known == frames_.end())
        return std::nullopt;
    return known->second;
}

void WindowStage::rememberFrame(Qt::WindowFlags kind, const QMargins& frame) {
    frames_[frameKind(kind)] = frame;
}

void WindowStage::shown(QWidget* window) {
    lastShown_ = window;
    // Shown again before it had gone: it stays. With nothing left to go, the hand-over
    // is over: no timer runs on, to ask for the keyboard once more.
    for (auto it = leaving_.begin(); it != leaving_.end(); ++it) {
        if (it->window == window) {
            leaving_.erase(it);
            if (leaving_.empty())
                finishLeaving();
            break;
        }
    }
}

bool WindowStage::isLeaving(const QWidget* window) const {
    for (const Leaving& leaving : leaving_) {
        if (leaving.window == window)
            return true;
    }
    return false;
}

bool WindowStage::nextHasKeyboard() const {
    const QWidget* next = lastShown_;
    return next && next->isActiveWindow() && next->windowHandle() &&
           windowframe::hasInputFocus(*next->windowHandle());
}

void WindowStage::leave(QWidget* window, std::function<void()> gone) {
    const QPointer<QWidget> next = lastShown_;
    if (next && next != window && window->isActiveWindow() && next->isVisible() &&
        !nextHasKeyboard()) {
        if (!isLeaving(window))
            leaving_.push_back({window, std::move(gone)});
        if (leaving_.size() == 1) {
            qApp->installEventFilter(this);
            handOver_.start();
            look_.start();
        }
        return;
    }
    window->hide();
    gone();
}

void WindowStage::finishLeaving() {
    handOver_.stop();
    look_.stop();
    qApp->removeEventFilter(this);
    // A window's `gone` may hide or show others: take the list first.
    std::vector<Leaving> leaving;
    leaving.swap(leaving_);
    for (Leaving& going : leaving) {
        if (!going.window)
            continue;
        going.window->hide();
        going.gone();
    }
}

void WindowStage::focusChanged() {
    if (leaving_.empty())
        return;
    if (nextHasKeyboard()) {
        finishLeaving();
        return;
    }
    // The player turned to another window of the game (or the desktop did): the hand-over
    // is over, and the new window does not take the keyboard back.
    QWindow* focused = QGuiApplication::focusWindow();
    const QWidget* next = lastShown_;
    if (!focused || (next && focused == next->windowHandle()))
        return;
    for (const Leaving& leaving : leaving_) {
        if (leaving.window && focused == leaving.window->windowHandle())
            return;
    }
    finishLeaving();
}

void WindowStage::handOverTimedOut() {
    // Whichever window Qt now calls active, where the keys go is decided by the X server.
    // Unless the player has turned to another window, the new window asks again once the
    // old one has gone, so that the keyboard does not stay with whichever window the
    // desktop picks in between.
    QWindow* focused = QGuiApplication::focusWindow();
    const QPointer<QWidget> next = lastShown_;
    bool elsewhere = focused && !(next && focused == next->windowHandle());
    for (const Leaving& leaving : leaving_) {
        if (leaving.window && focused == leaving.window->windowHandle())
            elsewhere = false;
    }
    finishLeaving();
    if (!elsewhere && next && next->isVisible())
        next->activateWindow();
}

bool WindowStage::eventFilter(QObject* watched, QEvent* event) {
    if (!isInput(event->type()) || !watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (!isLeaving(window))
        return false;
    // A leaving window takes no input; what the player types goes to the new window.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && lastShown_ && lastShown_->isVisible()) {
        QWidget* target = lastShown_->focusWidget() ? lastShown_->focusWidget() : lastShown_.data();
        QCoreApplication::sendEvent(target, event);
    }
    return true;
}

namespace design {

bool onXWayland() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

Qt::WindowFlags frameFlags(Frame frame) {
    // There a tool window is a dialog window, with the same fixed frame and close box,
    // which every compositor places where asked and lets the player type into.
    const Qt::WindowFlags tool = onXWayland() ? Qt::Dialog : Qt::Tool;
    switch (frame) {
    case Frame::None:
        return Qt::Window | Qt::FramelessWindowHint;
    case Frame::FixedSingle:
        // Title bar, system menu and close box; neither minimize nor maximize, which Qt
        // would otherwise add to a plain window.
        return Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    case Frame::FixedDialog:
        return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case Frame::Sizable:
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    case Frame::FixedTool:
        return tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
               Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    case Frame::SizableTool:
        return tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    }
    return Qt::Window;
}

} // namespace design

ClientArea::ClientArea(const FormDesign& design, QWidget* parent)
    : QWidget(parent),
      designSize_(design::pixels(design.clientWidth), design::pixels(design.clientHeight)) {
    setObjectName(QStringLiteral("client"));
    drawingFont_ = font();
    drawingColor_ = palette().color(QPalette::ButtonText);
    backColor_ =
        design.backColor.isSet() ? design.backColor.toQColor() : palette().color(QPalette::Button);
    picturePath_ = design.picture;
    restorePicture();
}

void ClientArea::restorePicture() {
    if (picturePath_ && picture_.isNull())
        picture_ = design::loadPicture(picturePath_);
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor_);
    if (!picture_.isNull())
        painter.drawPixmap(0, 0, picture_);
    // Kept as text rather than pixels, so it is drawn crisp at any scale.
    for (const PrintedLine& line : printed_) {
        painter.setFont(line.font);
        painter.setPen(line.colour);
        painter.drawText(line.topLeft + QPoint(0, QFontMetrics(line.font).ascent()), line.text);
    }
}

void ClientArea::Print(const QString& text) {
    printed_.append({drawingPosition_, text, drawingFont_, drawingColor_});
    drawingPosition_ = QPoint(0, drawingPosition_.y() + QFontMetrics(drawingFont_).height());
    update();
    // Screen readers read the line as text: it is the client area's last child. Nothing
    // listens unless one runs.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(this);
    if (QAccessibleInterface* line = area ? area->child(area->childCount() - 1) : nullptr) {
        QAccessibleEvent created(line, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
        QAccessibleEvent named(line, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

QStringList ClientArea::printedLines() const {
    QStringList lines;
    for (const PrintedLine& line : printed_)
        lines.append(line.text);
    return lines;
}

QRect ClientArea::printedLineRect(int line) const {
    if (line < 0 || line >= printed_.size())
        return {};
    const PrintedLine& printed = printed_.at(line);
    const QFontMetrics metrics(printed.font);
    return QRect(printed.topLeft, QSize(metrics.horizontalAdvance(printed.text), metrics.height()));
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    clicks_.press(*event);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (clicks_.release(*event, rect()))
        emit clicked();
}

FormWindow::FormWindow(Form& form, const FormDesign& design)
    : QWidget(nullptr, design::frameFlags(design.frame)), form_(form), design_(design) {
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
        setCursor(design::pointerCursor(design.pointer, design.pointerHotSpot));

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
            form_.closeFromFrame();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The Form decides whether and how the window goes away.
    event->ignore();
    form_.closeFromFrame();
}

Form::Form(const FormDesign& design) : design_(design) {}

bool Form::isShown() const {
    return window_ && window_->isVisible() && !(stage_ && stage_->isLeaving(window_));
}

Form::~Form() {
    delete window_.data();
}

void Form::load() {
    if (window_)
        return;
    window_ = new FormWindow(*this, design_);
    if (design_.clickable)
        connect(window_->client(), &ClientArea::clicked, this, [this] { Form_Click(); });
    makeControls(*window_);
    placeWindow();
    Form_Load();
}

std::optional<QPoint> Form::designedFramePosition(const QMargins& frame) const {
    using design::StartPosition;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !window_)
        return std::nullopt;
    if (design_.position == StartPosition::CenterScreen) {
        // The whole window, frame included, sits in the middle of the screen.
        const QRect area = screen->availableGeometry();
        const QSize outer = window_->size().grownBy(frame);
        return area.topLeft() +
               QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
    if (design_.position == StartPosition::Manual) {
        // The design places the client area; the frame sits around it.
        const QPoint client = screen->geometry().topLeft() +
                              QPoint(design::pixels(design_.left), design::pixels(design_.top));
        return client - QPoint(frame.left(), frame.top());
    }
    return std::nullopt;
}

void Form::placeWindow() {
    using design::StartPosition;
    placedOnScreen_ = design_.position == StartPosition::Default;
    lastSeenFrame_.reset();
    if (placedOnScreen_)
        return;
    const bool xwayland = design::onXWayland();
    if (design_.position == StartPosition::Manual && !xwayland) {
        // The design places the client area, so it is asked for as such: a position
        // that leaves the frame out, which Qt's xcb platform gives the window manager
        // with static gravity. The window manager then puts its frame around the client
        // area where it stands, whatever the frame's size, and nothing moves once it is
        // framed. (QWidget::move() would place the frame's corner, which needs the
        // frame's size before there is a frame.) Not on XWayland, see onXWayland().
        window_->winId();
        if (const auto position = designedFramePosition(QMargins()))
            window_->windowHandle()->setPosition(*position);
        // Exact by construction: nothing to correct once it is framed.
        placedOnScreen_ = true;
        return;
    }
    // A centred window needs its frame's size before it is mapped, so that it appears
    // where it stays: asked of the window manager where it answers, else the frame of
    // the last window of its kind.
    std::optional<QMargins> frame;
    if (window_->windowFlags() & Qt::FramelessWindowHint)
        frame = QMargins();
    if (!frame && !xwayland) {
        window_->winId();
        frame = windowframe::askBeforeMapping(*window_->windowHandle());
    }
    if (!frame && stage_)
        frame = stage_->knownFrame(window_->windowFlags());
    // With nothing known, the window manager places the window itself; the desktops
    // that do not answer (KWin) centre a new window by default. It is put right once it
    // is framed, if it is not. On XWayland a frame of nothing is the best guess.
    if (!frame && !xwayland)
        return;
    const auto position = designedFramePosition(frame.value_or(QMargins()));
    if (!position)
        return;
    if (xwayland || frame->isNull()) {
        // Before the window exists on screen, move() places the frame's top-left corner.
        window_->move(*position);
        return;
    }
    // A window with a frame asks for its client area where it goes inside that frame,
    // as a window at a fixed point does: it is never seen where its frame's corner goes,
    // which KWin and mutter both show for a moment for a window placed by that corner.
    window_->winId();
    window_->windowHandle()->setPosition(*position + QPoint(frame->left(), frame->top()));
}

bool Form::correctPlacement() {
    if (!window_ || placedOnScreen_)
        return true;
    QWindow* handle = window_->windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    const QMargins frame = handle->frameMargins();
    // A window with a title bar and no frame yet has not been framed: wait for it (KWin
    // frames a window after it is first exposed). Under XWayland there may be no frame.
    if (frame.isNull() && !(window_->windowFlags() & Qt::FramelessWindowHint) &&
        !design::onXWayland())
        return false;
    // The frame's size and the window's place reach Qt in separate messages: only a
    // frame seen the same twice running is taken, never one caught between the two.
    const std::pair<QPoint, QMargins> seen{handle->framePosition(), frame};
    if (lastSeenFrame_ != seen) {
        lastSeenFrame_ = seen;
        return false;
    }
    placedOnScreen_ = true;
    if (stage_)
        stage_->rememberFrame(window_->windowFlags(), frame);
    // Now the window manager has framed the window, put it where the design wants it if
    // the place asked for before was off.
    const auto position = designedFramePosition(frame);
    if (position && handle->framePosition() != *position)
        handle->setFramePosition(*position);
    return true;
}

void Form::watchPlacement() {
    if (correctPlacement())
        return;
    // Looked at again until the window is framed, for a while: Qt reports no event when
    // the window manager sets the frame's size.
    auto* timer = new QTimer(window_);
    timer->setInterval(kPlacementLookMs);
    const auto started = std::make_shared<QElapsedTimer>();
    started->start();
    connect(timer, &QTimer::timeout, this, [this, timer, started, window = window_] {
        if (window != window_ || correctPlacement() || started->elapsed() > kPlacementWatchMs)
            timer->deleteLater();
    });
    timer->start();
}

void Form::show() {
    load();
    if (!window_)
        return; // Form_Load unloaded the window again
    if (window_->isHidden()) {
        window_->client()->restorePicture();
        design::restorePictures(window_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (stage_)
        stage_->shown(window_);
    if (!placedOnScreen_)
        watchPlacement();
    // Every Show puts the focus on the first control in tab order that can take it; a
    // handler that wants it elsewhere moves it afterwards.
    for (QWidget* w = firstInTabOrder_; w && w != window_; w = w->nextInFocusChain()) {
        if (w->isVisibleTo(window_) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void Form::hide() {
    load();
    if (!window_)
        return;
    // A hidden window keeps its controls and their values but not its pixels: its
    // pictures and the image it was drawn in are made again when it shows.
    auto gone = [window = window_] {
        if (!window || window->isVisible())
            return;
        window->client()->releasePicture();
        design::releasePictures(window);
        if (QBackingStore* drawn = window->backingStore())
            drawn->resize(QSize(1, 1));
    };
    if (stage_) {
        stage_->leave(window_, gone);
    } else {
        window_->hide();
        gone();
    }
}

bool Form::unload() {
    if (!window_)
        return true;
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    releaseWindow(true);
    return true;
}

void Form::destroyWindow() {
    releaseWindow(false);
}

void Form::releaseWindow(bool handOver) {
    if (!window_)
        return;
    FormWindow* window = window_;
    window_ = nullptr;
    releaseControls();
    // A handler of the window may still be running: delete it once control returns.
    auto gone = [window = QPointer<FormWindow>(window)] {
        if (window)
            window->deleteLater();
    };
    if (handOver && stage_) {
        stage_->leave(window, gone);
    } else {
        window->hide();
        gone();
    }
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
