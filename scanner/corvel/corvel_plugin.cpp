// The QDCorvel plug-in's single application object, made when the library loads.
#include "scanner/corvel/corvel_app.h"

namespace {
CQDCorvelApp theApp;
} // namespace
