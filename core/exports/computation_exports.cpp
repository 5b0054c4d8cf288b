// The exported progress and cancel functions of the long computations.
#include "core/include/quenda_core.h"

#include "core/toolkit_app.h"

#define QD_EXPORT extern "C" __attribute__((visibility("default")))

QD_EXPORT bool QD_Cancel(unsigned char wait) { return CQDToolkitApp::instance().Cancel(wait != 0); }
QD_EXPORT double QD_GetProgress(void) { return CQDToolkitApp::instance().GetProgress(); }
QD_EXPORT bool QD_ResetProgress(void) { return CQDToolkitApp::instance().ResetProgress(); }
