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
    Count // not a window: how many kinds there are
};
constexpr int kWindowKindCount = static_cast<int>(WindowKind::Count);

class Navigator {
public:
    using Factory = std::function<std::unique_ptr<forms::Form>(Navigator&)>;

    explicit Navigator(Services services);
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    Services& services() { return services_; }

    // Registers how a window kind is made; kinds without a factory are not part of
    // the game yet, and every operation on them does nothing.
    void setFactory(WindowKind kind, Factory factory);

    // The instance in the kind's slot, created on first use (not loaded by this).
    forms::Form* slot(WindowKind kind);
    // The window of the kind F stands for, which must be part of the game.
    template <class F> F& get() {
        forms::Form* form = slot(F::Kind);
        if (!form)
            qFatal("Navigator::get: window kind %d has no factory", static_cast<int>(F::Kind));
        return static_cast<F&>(*form);
    }

    void Show(WindowKind kind);
    void Hide(WindowKind kind);
    void Unload(WindowKind kind);
    void Refresh(WindowKind kind);
    void Show(forms::Form& form) { form.show(); }
    void Hide(forms::Form& form) { form.hide(); }
    void Unload(forms::Form& form) { form.unload(); }
    void Refresh(forms::Form& form) { form.refresh(); }
    // Ends the program at once: every window disappears and no Form_Unload runs.
    void EndProgram();

private:
    void windowClosedFromFrame(forms::Form& form);

    Services services_;
    // Declared before the windows, so that it outlives them.
    std::unique_ptr<forms::Desktop> desktop_;
    bool ended_ = false;
    std::array<Factory, kWindowKindCount> factories_;
    std::array<std::unique_ptr<forms::Form>, kWindowKindCount> slots_;
};
