// TorvikWIZARD: the stand-alone program for the Torvik measuring arm.
#include "framework/icons/icon_set.h"
#include "platform/qt/message_box_qt.h"
#include "torvik/wizard/app/wizard_app.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(torvik::wizard::kWizardTitle));
    QApplication::setWindowIcon(QD_Icon(QD_IconName::arm)); // every window of the program
    platform::installQtMessageBoxPresenter();
    torvik::wizard::CTorvikWIZARDApp app;
    app.InitInstance();
    return app.ExitInstance();
}
