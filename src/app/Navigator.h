#pragma once
// One slot per window kind and the operations that move windows on and off the
// screen. Handlers use nothing else to create or close windows.

#include "platform/forms/Form.h"
#include "platform/services/Services.h"

#include <array>
#include <functional>
#include <memory>

enum class WindowKind {
    Splash,
    Money,
    Main,
    MatchType,
    MOpt,
    Match,
    Results,
    About,
    Egg,
    Links,
    Readme,
    WC2k3,
};
constexpr int kWindowKindCount = 12;

class Navigator {
public:
    using Factory = std::function<std::unique_ptr<Form>(Navigator&)>;

    explicit Navigator(Services services);
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    Services& services() { return services_; }

    // Registers how a window kind is made; kinds without a factory are not part of
    // the game yet, and every operation on them does nothing.
    void setFactory(WindowKind kind, Factory factory);

    // The instance in the kind's slot, created on first use (not loaded by this).
    Form* slot(WindowKind kind);
    template <class F> F& get() { return static_cast<F&>(*slot(F::Kind)); }

    void Show(WindowKind kind);
    void Hide(WindowKind kind);
    void Unload(WindowKind kind);
    void Refresh(WindowKind kind);
    void Show(Form& form) { form.show(); }
    void Hide(Form& form) { form.hide(); }
    void Unload(Form& form) { form.unload(); }
    void Refresh(Form& form) { form.refresh(); }
    // Ends the program at once: every window disappears and no Form_Unload runs.
    void EndProgram();

private:
    void windowClosedFromFrame(Form& form);

    Services services_;
    // Declared before the windows, so that it outlives them.
    WindowStage stage_;
    bool ended_ = false;
    std::array<Factory, kWindowKindCount> factories_;
    std::array<std::unique_ptr<Form>, kWindowKindCount> slots_;
};
