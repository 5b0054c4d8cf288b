// The first-generation Pellix plug-in's single application object, made when the library loads.
#include "scanner/pxs/app/pxs_app.h"
#include "scanner/pxs/termination.h"

namespace {

// Loading the library is the plug-in's start: its termination handler is installed then.
struct PluginStart {
    PluginStart() { pxs::InstallTerminationHandler(); }
};

PluginStart theStart;
CQDPXSApp theApp;

} // namespace
