#pragma once

#include "keys/u_key_mapping.h"

class QKeyEvent;

// The platform of the running application, read once.
TKeyPlatform CurrentKeyPlatform();

quint16 VirtualKeyCode(const QKeyEvent& event);
