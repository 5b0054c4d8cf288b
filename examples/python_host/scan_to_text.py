#!/usr/bin/env python3
"""A Python host of libQuendaCore through ctypes: scans on the scanner simulator and writes every point as "x y z" text."""
import ctypes
import sys

# Named constants of quenda_codes.h.
QD_CB_LINE_READY = 30
QD_CB_ASYNCHRONOUS_ERROR = 255
QD_MACHINE_COUNTERS_LAST = 9
QD_METHOD_CONTINUOUS = 0
QD_START = 1
QD_VERSION_BUFFER_SIZE = 20
QD_LINE_POINTS_MAX = 2048
QD_MATRIX_ELEMENTS = 16

CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_ubyte, ctypes.c_void_p, ctypes.c_int32)


def bind(core):
    """Declares the exports this host calls, so ctypes passes and returns the right types."""
    signatures = {
        "QD_InitQUENDA": (ctypes.c_bool, [ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p, CALLBACK,
                                          ctypes.c_int, ctypes.c_char_p, ctypes.c_uint]),
        "QD_EndQUENDA": (None, [ctypes.c_int]),
        "QD_GetLastErrorCode": (ctypes.c_uint32, []),
        "QD_GetLastErrorString": (ctypes.c_char_p, [ctypes.c_ubyte]),
        "QD_InitAcquisition": (ctypes.c_bool, [ctypes.c_ubyte, ctypes.c_uint, ctypes.c_float,
                                               ctypes.POINTER(ctypes.c_double), ctypes.c_int]),
        "QD_BeginAcquisition": (ctypes.c_bool, [ctypes.c_ubyte]),
        "QD_EndAcquisition": (ctypes.c_bool, []),
        "QD_GetXYZLaserLine": (ctypes.c_int, [ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double),
                                              ctypes.POINTER(ctypes.c_ubyte), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int), ctypes.c_void_p]),
        "QDHost_CreateWindow": (ctypes.c_void_p, []),
        "QDHost_DestroyWindow": (None, [ctypes.c_void_p]),
        "QDHost_PumpMessages": (None, [ctypes.c_uint32]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(core, name)
        function.restype = result
        function.argtypes = arguments


def main():
    if len(sys.argv) != 5:
        sys.stderr.write("usage: scan_to_text.py LIBQUENDACORE CALIBRATION LINES OUTPUT\n")
        return 2
    library, calibration, wanted, output = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    core = ctypes.CDLL(library)
    bind(core)
    announced = [0]

    def on_event(code, data, size):
        if code == QD_CB_LINE_READY:
            announced[0] += 1
        elif code == QD_CB_ASYNCHRONOUS_ERROR:
            sys.stderr.write("asynchronous error from the toolkit\n")

    callback = CALLBACK(on_event)  # kept alive for as long as the toolkit may call it

    def fail(step):
        code = core.QD_GetLastErrorCode()
        sys.stderr.write("%s failed: error %d, %s\n" % (step, code, core.QD_GetLastErrorString(code).decode()))
        return 1

    window = core.QDHost_CreateWindow()
    version = ctypes.create_string_buffer(QD_VERSION_BUFFER_SIZE)
    # A counter machine: the toolkit makes each line's pose from the scanner's counters.
    if not core.QD_InitQUENDA(window, QD_MACHINE_COUNTERS_LAST, calibration.encode(), version, callback, 1, b"US", 0):
        return fail("QD_InitQUENDA")
    positioning = (ctypes.c_double * QD_MATRIX_ELEMENTS)(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
    if not core.QD_InitAcquisition(QD_METHOD_CONTINUOUS, 200, 0.0, positioning, 1):
        return fail("QD_InitAcquisition")
    if not core.QD_BeginAcquisition(QD_START):
        return fail("QD_BeginAcquisition")

    xyz = (ctypes.c_double * (3 * QD_LINE_POINTS_MAX))()
    pose = (ctypes.c_double * QD_MATRIX_ELEMENTS)()
    first, second, number, frame = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    position_data = ctypes.c_ubyte()
    lines = 0
    with open(output, "w") as out:
        waited = 0
        while lines < wanted and waited < 30000:
            core.QDHost_PumpMessages(10)  # the callback runs in here
            waited += 10
            while announced[0] > 0 and lines < wanted:
                announced[0] -= 1
                if core.QD_GetXYZLaserLine(ctypes.byref(first), ctypes.byref(second), xyz, pose,
                                           ctypes.byref(position_data), ctypes.byref(number), ctypes.byref(frame),
                                           None) < 1:
                    return fail("QD_GetXYZLaserLine")
                for k in range(first.value + second.value):
                    out.write("%.6f %.6f %.6f\n" % (xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]))
                lines += 1
    core.QD_EndAcquisition()
    core.QD_EndQUENDA(0)
    core.QDHost_DestroyWindow(window)
    sys.stderr.write("%d lines written\n" % lines)
    return 0 if lines == wanted else 1


if __name__ == "__main__":
    sys.exit(main())
