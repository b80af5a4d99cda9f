#pragma once

#include <QIcon>

// The icons of the main window's "Cancel" and "Done" buttons, drawn as
// vector art when shown, sharp at any scale and with no image to decode.
QIcon CancelIcon();
QIcon DoneIcon();
