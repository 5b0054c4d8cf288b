// The scanner simulator plug-in's single application object, made when the library loads.
#include "scanner/fictor/fictor_app.h"

namespace {
CQDFictorApp theApp;
} // namespace
