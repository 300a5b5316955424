#pragma once
// The lifecycle every window of the game shares: not loaded, loaded hidden, loaded
// shown. Loading builds the window from its fixed design and runs Form_Load; unloading
// runs Form_Unload (which may cancel) and destroys the window and its controls, while
// the Form object itself, with its own members, lives on.

#include "Controls.h"
#include "Design.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractButton>
class QMenuBar;
class QVBoxLayout;

namespace forms {

class Form;

namespace design {
// An X11 client of a Wayland compositor. Some of them (weston) take utility windows for
// popups, placed by their own rules and never given the keyboard, and place a window
// that asks to keep its client area where it stands by their own rules too.
bool onXWayland();

// Window flags for a frame style.
Qt::WindowFlags frameFlags(Frame frame);
} // namespace design

// A window as designed. Its texts are string literals, there for the whole program.
struct FormDesign {
    const char* name;
    const char* caption;
    design::Frame frame = design::Frame::FixedSingle;
    int clientWidth = 0; // twips
    int clientHeight = 0;
    design::StartPosition position = design::StartPosition::Default;
    int left = 0; // twips from the screen's top-left corner, for a manual position
    int top = 0;
    design::Colour backColor{};
    const char* picture = nullptr; // drawn unscaled from the top-left corner
    const char* icon = nullptr;
    const char* pointer = nullptr; // a custom mouse pointer over the whole window
    QPoint pointerHotSpot{};
    bool closeBox = true; // false: the frame offers no way to close the window
    bool minimizeBox = false;
    const char* accessibleName = ""; // what the picture shows, for screen readers
    bool clickable = false;          // a click anywhere on the window runs Form_Click
    bool escapeCloses = false;       // Escape closes the window as its close box does
};

// The client area: paints the back colour and the background picture and reports clicks.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    ClientArea(const FormDesign& design, QWidget* parent);
    QSize sizeHint() const override { return designSize_; }

    // Text drawn on the window goes into its persistent image: it stays through
    // covering, moving and changes of screen scale, and goes only with the window.
    void setDrawingFont(const QFont& font) { drawingFont_ = font; }
    void setDrawingColor(const QColor& colour) { drawingColor_ = colour; }
    // Draws one line at the drawing position, with the picture showing between the
    // letters, and moves the drawing position to the start of the next line.
    void Print(const QString& text);
    QStringList printedLines() const;
    int printedLineCount() const { return int(printed_.size()); }
    QString printedLine(int line) const { return printed_.at(line).text; }
    // Where a printed line sits in the client area.
    QRect printedLineRect(int line) const;

    // A client area that answers clicks is one big button to screen readers.
    void setClickable(bool clickable) { clickable_ = clickable; }
    bool isClickable() const { return clickable_; }
    void press() { emit clicked(); }

    // The background picture goes while the window is hidden and comes back to show.
    void releasePicture() { picture_ = QPixmap(); }
    void restorePicture();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct PrintedLine {
        QPoint topLeft;
        QString text;
        QFont font;
        QColor colour;
    };

    QSize designSize_;
    QColor backColor_;
    QFont drawingFont_;
    QColor drawingColor_;
    QPoint drawingPosition_;
    QList<PrintedLine> printed_;
    const char* picturePath_ = nullptr;
    QPixmap picture_;
    ClickTracker clicks_;
    bool clickable_ = false;
};

class FormWindow : public QWidget {
    Q_OBJECT
public:
    FormWindow(Form& form, const FormDesign& design);

    ClientArea* client() const { return client_; }
    void setMenuBar(QMenuBar* menuBar);
    // The button Enter presses, also marked as the default one for screen readers.
    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    QAbstractButton* cancelButton() const { return cancelButton_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool isSizable() const;
    void fitToClient();

    Form& form_;
    // Its own copy: a design is a handful of numbers and pointers to text that lives
    // for the whole program.
    const FormDesign design_;
    QVBoxLayout* layout_;
    ClientArea* client_;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
};

// The desktop the game's windows share, kept by whoever owns the windows: the frames the
// window manager drew around earlier windows, and the hand-over of the keyboard from a
// window that goes to the window shown in its place.
//
// A window that goes while it has the keyboard and the window shown in its place does
// not have it yet stays on screen, taking no input of its own (its keys go on to the
// new window), until the keyboard is with the new window; only then does it leave.
// Were it to go at once, the window manager would hand the keyboard back to the main
// window in between, and screen readers would announce that window. If the player
// turns to another window meanwhile, it goes at once. If the new window does not get
// the keyboard within a moment, the window goes anyway and the new window asks again.
class WindowStage : public QObject {
    Q_OBJECT
public:
    WindowStage();
    ~WindowStage() override;

    // The frame the window manager drew around the last window with these flags.
    std::optional<QMargins> knownFrame(Qt::WindowFlags kind) const;
    void rememberFrame(Qt::WindowFlags kind, const QMargins& frame);

    // The window was shown and asked to be activated: it is where the keyboard goes.
    void shown(QWidget* window);
    // The window goes. `gone` runs once it is hidden (at once, or after the hand-over);
    // a window shown again meanwhile stays, and `gone` never runs.
    void leave(QWidget* window, std::function<void()> gone);
    // Hides every window still waiting to go, now.
    void finishLeaving();
    // Whether the window waits to go.
    bool isLeaving(const QWidget* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Leaving {
        QPointer<QWidget> window;
        std::function<void()> gone;
    };
    void focusChanged();
    void handOverTimedOut();
    // The window shown last has the keyboard, for real.
    bool nextHasKeyboard() const;

    std::map<int, QMargins> frames_;
    QPointer<QWidget> lastShown_;
    std::vector<Leaving> leaving_;
    QTimer handOver_; // how long the leaving windows wait for the new one to be activated
    QTimer look_;     // how often they look whether it has the keyboard
};

class Form : public QObject {
    Q_OBJECT
public:
    explicit Form(const FormDesign& design);
    ~Form() override;

    const FormDesign& formDesign() const { return design_; }
    bool isLoaded() const { return window_ != nullptr; }
    bool isShown() const;
    FormWindow* window() const { return window_; }

    // The navigation operations. Each loads the window first where the rules say so.
    void load();
    void show();
    void hide();
    bool unload(); // false when Form_Unload cancelled
    void refresh();
    // Destroys the window without asking, for the end of the program.
    void destroyWindow();
    // The desktop this window shares with the others; without one, a window goes at once
    // and is placed without knowing earlier frames.
    void setStage(WindowStage* stage) { stage_ = stage; }

    QString caption();
    void setCaption(const QString& caption);

    // Closing from the frame is an unload requested by the user.
    void closeFromFrame();
    std::function<void(Form&)> onUnloadedFromFrame;

protected:
    // Builds the controls from the design, as children of the client area.
    virtual void makeControls(FormWindow& window) = 0;
    // Forgets the controls; the window that owns them is about to be destroyed.
    virtual void releaseControls() = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload(bool& cancel) { Q_UNUSED(cancel); }
    virtual void Form_Click() {}

    // Gives the controls their tab order; a label in the list with a mnemonic passes
    // it on to the next control that can take the focus.
    void setTabOrder(const QList<QWidget*>& controls);

private:
    // Where the frame's top-left corner goes for a window with this frame around it;
    // nothing for a window the window manager places.
    std::optional<QPoint> designedFramePosition(const QMargins& frame) const;
    void placeWindow();
    // Once the window manager has framed the window, puts it where the design wants it
    // if it is not there; false while the frame is not known yet.
    bool correctPlacement();
    void watchPlacement();
    // Takes the window from the form; it leaves the screen through the stage.
    void releaseWindow(bool handOver);

    const FormDesign design_; // held by value: nothing ties a design to a lifetime
    WindowStage* stage_ = nullptr;
    QPointer<FormWindow> window_;
    QPointer<QWidget> firstInTabOrder_;
    bool placedOnScreen_ = false;
    // Where the frame was, and how big, when last looked at while waiting to correct it.
    std::optional<std::pair<QPoint, QMargins>> lastSeenFrame_;
};

// A form whose controls live in a struct that exists only while the window is loaded.
// Every access through ui() loads the window first, so reading another window's
// control always finds it loaded.
template <class Controls> class FormWith : public Form {
public:
    using Form::Form;

protected:
    Controls& ui() {
        load();
        return *controls_;
    }
    // Builds the controls of a new window into `ui`, as children of its client area.
    virtual void buildControls(Controls& ui, ClientArea* client, FormWindow& window) = 0;

private:
    void makeControls(FormWindow& window) final {
        controls_ = std::make_unique<Controls>();
        buildControls(*controls_, window.client(), window);
    }
    void releaseControls() final { controls_.reset(); }

    std::unique_ptr<Controls> controls_;
};

} // namespace forms
