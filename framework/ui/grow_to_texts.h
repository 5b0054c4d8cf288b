// QD_GrowToTexts: a window laid out by hand, widened where its texts (language, font size) need more room.
#pragma once

class QWidget;

// The pixels `control`'s own text lacks in the room the control gives it: labels on one line, buttons,
// check boxes and radio buttons, group box titles, edits holding a number; 0 when it fits or the control
// shows no such text.
int QD_TextShortfall(const QWidget* control);

// Widens every control of `top` (children of children included, where no Qt layout places them) whose
// text lacks room, by what it lacks; what stands right of a widened control moves right by as much,
// so the columns stay apart, and each parent grows to hold its children. Likewise downwards for a wrapped
// label whose lines need more height, moving what stands below it. Hidden controls count: they may be
// shown later. `top` itself grows too. Returns the pixels `top` became wider (0 when all fitted).
int QD_GrowToTexts(QWidget* top);
