// TorvikWIZARD: the stand-alone program for the Torvik measuring arm.
#include "platform/qt/message_box_qt.h"
#include "torvik/wizard/app/wizard_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(torvik::wizard::kWizardTitle));
    platform::installQtMessageBoxPresenter();
    torvik::wizard::CTorvikWIZARDApp app;
    app.InitInstance();
    return app.ExitInstance();
}
