// QuendaTrackmate's entry: the application object, the on-screen message boxes, the sheet.
#include "framework/icons/icon_set.h"
#include "platform/qt/message_box_qt.h"
#include "tracker/app/trackmate_app.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QD_Icon(QD_IconName::tracker));
    platform::installQtMessageBoxPresenter();
    // The whole command line is the arm calibration path (one argument when the arm plug-in starts us).
    QString path;
    for (int i = 1; i < argc; ++i)
        path += (i > 1 ? " " : "") + QString::fromLocal8Bit(argv[i]);
    CApiTrackerApp app(path.toStdU16String());
    app.InitInstance();
    return 0;
}
