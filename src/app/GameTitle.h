#pragma once

#include <QString>

// The game's name, as its windows and messages show it.
inline const QString kGameTitle = QStringLiteral("The Wicketvale");
