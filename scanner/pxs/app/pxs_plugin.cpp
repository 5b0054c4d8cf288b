// The first-generation Pellix plug-in's single application object, made when the library loads.
#include "scanner/pxs/app/pxs_app.h"

namespace {
CQDPXSApp theApp;
} // namespace
