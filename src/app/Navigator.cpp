#include "Navigator.h"

#include "platform/forms/Desktop.h"

using namespace forms;

Navigator::Navigator(Services services)
    : services_(std::move(services)), desktop_(std::make_unique<Desktop>()) {}

Navigator::~Navigator() {
    // Windows go first, quietly, in reverse order of kind.
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
        it->reset();
}

void Navigator::setFactory(WindowKind kind, Factory factory) {
    factories_[static_cast<size_t>(kind)] = std::move(factory);
}

Form* Navigator::slot(WindowKind kind) {
    const auto index = static_cast<size_t>(kind);
    if (!slots_[index] && factories_[index]) {
        slots_[index] = factories_[index](*this);
        slots_[index]->setDesktop(desktop_.get());
        slots_[index]->onUnloadedFromFrame = [this](Form& form) { windowClosedFromFrame(form); };
    }
    return slots_[index].get();
}

void Navigator::Show(WindowKind kind) {
    if (Form* form = slot(kind))
        form->show();
}

void Navigator::Hide(WindowKind kind) {
    if (Form* form = slot(kind))
        form->hide();
}

void Navigator::Unload(WindowKind kind) {
    if (Form* form = slot(kind))
        form->unload();
}

void Navigator::Refresh(WindowKind kind) {
    if (Form* form = slot(kind))
        form->refresh();
}

void Navigator::EndProgram() {
    if (ended_)
        return;
    ended_ = true;
    desktop_->handOver.finish();
    for (auto& form : slots_) {
        if (form)
            form->destroyWindow();
    }
    if (services_.quit)
        services_.quit(0);
}

void Navigator::windowClosedFromFrame(Form&) {
    // Before the main window exists the player has no other way on: closing the
    // last window of the game ends it rather than leaving it running unseen.
    // Afterwards, closing any window leaves the player at the main window.
    Form* main = slot(WindowKind::Main);
    if (!main || !main->isLoaded())
        EndProgram();
    else
        main->show(); // back to the hub, in front
}
