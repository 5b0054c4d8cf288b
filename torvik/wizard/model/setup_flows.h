// The button logic of the three-point dialog and the finishing rule of the reference-mark dialog.
#pragma once

namespace torvik::wizard {

// Three points taken with one button: a point per press however long it is held; done at the
// release after the third point.
class FramePointTaker {
public:
    enum class Step { Nothing, PointTaken, Done };
    // One reading of the button. PointTaken: the caller stores point `taken() - 1`.
    Step step(bool pressed);
    int taken() const { return points_; }

private:
    int points_ = 0;
    bool latch_ = false;
};

// The reference-mark dialog's end: all marks passed, and either nothing is left to choose or a
// probe profile was chosen; otherwise the user is called every 11th such tick.
class ReferenceMarkFinish {
public:
    // `mayFinish` as the dialog starts: a serial arm, or no profile to choose.
    explicit ReferenceMarkFinish(bool mayFinish) : mayFinish_(mayFinish) {}
    // The profile selection changed; the last entry ("Select the profile...") is no choice.
    void profileChosen(bool isTheSelectPrompt) { mayFinish_ = !isTheSelectPrompt; }
    enum class Tick { Wait, Beep, Finish };
    // One tick with the marks' state (1: all passed) and the autodetection option.
    Tick tick(int marksResult, bool autodetect);

private:
    bool mayFinish_;
    int waiting_ = 0;
};

} // namespace torvik::wizard
