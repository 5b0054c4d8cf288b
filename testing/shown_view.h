// Showing a GL dialog view under the test display and waiting for its first whole frame, for view tests.
#pragma once

#include "framework/ui/dialog_view.h"

#include <QApplication>
#include <QElapsedTimer>

namespace shown_view {

// Sizes and shows the view, then runs the events until it has its GL object and has painted one whole
// frame (at most `limitMs`: a display that never answers leaves the view without GL, which the test checks).
inline void ShowAndWaitForFirstFrame(CQD_DialogView& view, int width, int height, int limitMs = 20000)
{
    view.resize(width, height);
    view.show();
    view.activateWindow();
    QElapsedTimer clock;
    clock.start();
    while ((!view.GetGL() || view.FullFrames() == 0) && clock.elapsed() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace shown_view
