#pragma once
// The lifecycle every window of the game shares: not loaded, loaded hidden, loaded
// shown. Loading builds the window from its fixed design and runs Form_Load; unloading
// runs Form_Unload (which may cancel) and destroys the window and its controls, while
// the Form object itself, with its own members, lives on.

#include "ClientArea.h"
#include "Controls.h"
#include "Design.h"
#include "FormDesign.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMenuBar;
class QVBoxLayout;

namespace forms {

class FormWindow : public QWidget {
    Q_OBJECT
public:
    explicit FormWindow(const FormDesign& design);

    ClientArea* client() const { return client_; }
    void setMenuBar(QMenuBar* menuBar);
    // The button Enter presses, also marked as the default one for screen readers.
    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    QAbstractButton* cancelButton() const { return cancelButton_; }

signals:
    // The player closes the window from its frame (or by Escape, where the design says
    // so); whoever owns it decides whether and how it goes.
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool isSizable() const;
    void fitToClient();

    // Its own copy: a design is a handful of numbers and pointers to text that lives
    // for the whole program.
    const FormDesign design_;
    QVBoxLayout* layout_;
    ClientArea* client_;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
};

struct Desktop;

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
    // Destroys the window, and any still leaving, without asking, for the end of the
    // program.
    void destroyWindow();
    // The desktop this window shares with the others; without one, a window goes at once
    // and is placed where Qt puts it.
    void setDesktop(Desktop* desktop);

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
    // A window that goes once the keyboard's hand-over lets it: hidden, or destroyed.
    struct Leaving {
        QPointer<FormWindow> window;
        bool destroy;
    };
    // Puts the window on screen, once its place is settled.
    void map();
    // Takes the window from the form, with its controls; it is the caller's to let go.
    FormWindow* takeWindow();
    // The window goes: at once, or once the hand-over lets it.
    void letGo(FormWindow* window, bool destroy);
    void gone(FormWindow* window, bool destroy);
    void mayGo(QWidget* window);

    const FormDesign design_; // held by value: nothing ties a design to a lifetime
    Desktop* desktop_ = nullptr;
    QPointer<FormWindow> window_;
    std::vector<Leaving> leaving_;
    QPointer<QWidget> firstInTabOrder_;
    bool placed_ = false;  // the window's place was asked for since it was loaded
    bool showing_ = false; // shown, though not mapped yet: it waits for its frame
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
