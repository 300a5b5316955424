#pragma once

#include "platform/services/Services.h"

// Services backed by Qt and the desktop.
Services realServices();
