// Run-time class records of the kernel's persistent classes.
// They live in one file so that using any persistent class links in, and registers, them all:
// an archive may name a class that the reading program never mentions itself.
#include "framework/geometry/qd_matrix.h"
#include "framework/geometry/qd_point.h"
#include "framework/geometry/qd_reference.h"

const platform::RuntimeClass CQD_Point::runtimeClass("CQD_Point", 1, true, &CQD_Point::CreateObject,
                                                     &platform::Object::runtimeClass);
const platform::RuntimeClass CQD_Matrix::runtimeClass("CQD_Matrix", 1, true, &CQD_Matrix::CreateObject,
                                                      &platform::Object::runtimeClass);
const platform::RuntimeClass CQD_Reference::runtimeClass("CQD_Reference", 1, true, &CQD_Reference::CreateObject,
                                                         &CQD_Matrix::runtimeClass);

#include "framework/geometry/qd_oblist.h"
const platform::RuntimeClass CQD_ObList::runtimeClass("CQD_ObList", 1, true, &CQD_ObList::CreateObject,
                                                      &platform::Object::runtimeClass);

#include "framework/geometry/cmatrix.h"
const platform::RuntimeClass CMatrix::runtimeClass("CMatrix", 1, false, &CMatrix::CreateObject,
                                                   &platform::Object::runtimeClass);
