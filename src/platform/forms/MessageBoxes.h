#pragma once
// Message boxes as the game shows them: Qt's own, with a title that stays readable,
// shown at their size and on the screen whatever the desktop says its work area is.

#include "platform/services/Services.h"

namespace forms {

class QtMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(QWidget* asker, const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override;
};

} // namespace forms
