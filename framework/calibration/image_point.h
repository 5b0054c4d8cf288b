// Image points of a laser line as the conversion reads them.
#pragma once

// ADAPTER: stands for the geometry kernel's `_S_point_lc` until the kernel's lists land; then this
// header only includes the kernel's list header.
struct _S_point_lc {
    float line;
    float column;
};
