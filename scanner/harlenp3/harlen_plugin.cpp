// The Harlen/P3 scanner plug-in's single application object, made when the library loads.
#include "scanner/harlenp3/harlen_app.h"

namespace {
CQDHarlenApp theApp;
} // namespace
