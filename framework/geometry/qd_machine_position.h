// CQD_MachinePosition: a machine pose as X, Y, Z and Z-X-Z Euler angles A, B, C in radians.
#pragma once

struct CQD_MachinePosition {
    CQD_MachinePosition() = default;
    CQD_MachinePosition(double x, double y, double z, double a, double b, double c) : X(x), Y(y), Z(z), A(a), B(b), C(c) {}
    void Display() const;

    double X = 0, Y = 0, Z = 0;
    double A = 0, B = 0, C = 0;
};
