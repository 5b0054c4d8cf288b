// The PellixII plug-in's single application object, made when the library loads.
#include "scanner/pxii/pxii_app.h"

namespace {
CQDPXIIApp theApp;
} // namespace
