// The QDBXS plug-in's single application object, made when the library loads.
#include "scanner/bxs/bxs_app.h"

CQDBXSApp theApp;
