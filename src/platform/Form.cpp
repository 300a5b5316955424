#include "Form.h"

#include "Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBackingStore>
#include <QCloseEvent>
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

#include <functional>
#include <map>

namespace {
// How long Refresh waits for the window system to put a just-shown window on screen.
constexpr int kExposeWaitMs = 1000;
// How long a window that goes waits for the window shown in its place to take the focus.
constexpr int kFocusWaitMs = 500;

// The frames the window manager drew around earlier windows of the same kind: a new
// window is placed with them in mind, so it rarely has to move once it is framed.
std::map<int, QMargins>& knownFrames() {
    static std::map<int, QMargins> frames;
    return frames;
}
int frameKind(const QWidget& window) {
    return static_cast<int>(window.windowFlags());
}

// Calls back once when the watched window is first on screen.
class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWindow* window, std::function<void()> exposed)
        : QObject(window), window_(window), exposed_(std::move(exposed)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            auto exposed = std::move(exposed_);
            deleteLater();
            exposed();
        }
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> exposed_;
};

// Runs the event loop, taking no input, until what `arm` sets up quits it or the time
// is up.
void waitTakingNoInput(int ms, const std::function<void(QEventLoop&)>& arm) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    arm(loop);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The window Show last asked the desktop to activate.
QPointer<QWidget> lastShown;

// A window that has the focus and goes away while the window just shown is still
// waiting for the desktop to activate it: the desktop would hand the focus back to the
// main window in between, and screen readers would announce it. The window shown takes
// the focus first, within a short wait taking no input.
void handOverFocus(QWidget* leaving) {
    const QPointer<QWidget> next = lastShown;
    if (!next || next == leaving || !leaving->isActiveWindow() || !next->isVisible() ||
        next->isActiveWindow())
        return;
    waitTakingNoInput(kFocusWaitMs, [&](QEventLoop& loop) {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &loop, [&] {
            if (!next || next->isActiveWindow())
                loop.quit();
        });
        QObject::connect(next, &QObject::destroyed, &loop, &QEventLoop::quit);
    });
}
} // namespace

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
    accessibility::install();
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

Form::~Form() {
    delete window_.data();
}

void Form::load() {
    if (window_)
        return;
    window_ = new FormWindow(*this, design_);
    if (design_.clickable)
        connect(window_->client(), &ClientArea::clicked, this, [this] { Form_Click(); });
    buildControls(*window_);
    const auto known = knownFrames().find(frameKind(*window_));
    placeWindow(known == knownFrames().end() ? QMargins() : known->second);
    placedOnScreen_ = design_.position == design::StartPosition::Default;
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

void Form::placeWindow(const QMargins& frame) {
    if (design_.position == design::StartPosition::Manual && !design::onXWayland()) {
        // The design places the client area, so it is asked for as such: a position
        // that leaves the frame out, which Qt's xcb platform gives the window manager
        // with static gravity. The window manager then puts its frame around the client
        // area where it stands, whatever the frame's size, and nothing moves once it is
        // framed. (QWidget::move() would place the frame's corner, which needs the
        // frame's size before there is a frame.) Not on XWayland, see onXWayland().
        window_->winId();
        if (const auto position = designedFramePosition(QMargins()))
            window_->windowHandle()->setPosition(*position);
        return;
    }
    // Before the window exists on screen, move() places the frame's top-left corner.
    if (const auto position = designedFramePosition(frame))
        window_->move(*position);
}

void Form::correctPlacement() {
    // Now the window manager has framed the window, its real frame is known: put the
    // window where the design wants it if the guess before showing was off.
    if (!window_ || placedOnScreen_)
        return;
    placedOnScreen_ = true;
    QWindow* handle = window_->windowHandle();
    if (!handle)
        return;
    const QMargins frame = handle->frameMargins();
    knownFrames()[frameKind(*window_)] = frame;
    const auto position = designedFramePosition(frame);
    if (position && handle->framePosition() != *position)
        handle->setFramePosition(*position);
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
    lastShown = window_;
    if (!placedOnScreen_) {
        QWindow* handle = window_->windowHandle();
        if (handle && handle->isExposed())
            correctPlacement();
        else if (handle)
            new ExposeWatcher(handle, [this, window = window_] {
                if (window == window_)
                    correctPlacement();
            });
    }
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
    handOverFocus(window_);
    window_->hide();
    // A hidden window keeps its controls and their values but not its pixels: its
    // pictures and the image it was drawn in are made again when it shows.
    window_->client()->releasePicture();
    design::releasePictures(window_);
    if (QBackingStore* drawn = window_->backingStore())
        drawn->resize(QSize(1, 1));
}

bool Form::unload() {
    if (!window_)
        return true;
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    if (window_)
        handOverFocus(window_);
    destroyWindow();
    return true;
}

void Form::destroyWindow() {
    if (!window_)
        return;
    FormWindow* window = window_;
    window_ = nullptr;
    releaseControls();
    window->hide();
    // A handler of the window may still be running: delete it once control returns.
    window->deleteLater();
}

void Form::refresh() {
    load();
    if (!window_)
        return;
    // A window that was shown a moment ago is not on screen until the window system
    // says so, and painting before that draws nothing. Wait for it, briefly and
    // taking no input, then paint.
    QWindow* handle = window_->windowHandle();
    if (window_->isVisible() && handle && !handle->isExposed()) {
        bool exposed = false;
        ExposeWatcher* watcher = nullptr;
        waitTakingNoInput(kExposeWaitMs, [&](QEventLoop& loop) {
            watcher = new ExposeWatcher(handle, [&] {
                exposed = true;
                loop.quit();
            });
        });
        if (!exposed)
            delete watcher; // never on screen: stop watching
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
