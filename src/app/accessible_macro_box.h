#pragma once

class QAccessibleInterface;
class TMacroBox;

// What assistive technology reads of a macro box: its actions in words
// ("a, F5 key, space"), where the eye reads the notation ("a{F5} "), line by
// line and action by action, with the box's caret and selection.
QAccessibleInterface* NewAccessibleMacroBox(TMacroBox* box);
