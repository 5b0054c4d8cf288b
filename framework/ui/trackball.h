// CQD_TrackBall: the virtual trackball that turns mouse drags into a free rotation of a view.
#pragma once

#include "platform/archive.h"

struct QD_Quaternion {
    double x = 0, y = 0, z = 0, w = 1;
};

class CQD_TrackBall : public platform::Object {
public:
    static constexpr double radius = 0.8;
    // Every so many compositions the rotation is brought back to unit length.
    static constexpr int renormaliseEvery = 98;

    CQD_TrackBall() = default;

    static std::unique_ptr<platform::Object> CreateObject();
    const platform::RuntimeClass* GetRuntimeClass() const override;
    static const platform::RuntimeClass runtimeClass;
    // Version 1, then x, y, z, w. Loading another version sets the identity and reads nothing more.
    void Serialize(platform::Archive& archive) override;

    void SetWindowSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void SetLastPoint(int x, int y)
    {
        m_lastX = x;
        m_lastY = y;
    }
    void SetRotation(double x, double y, double z, double w) { m_current = {x, y, z, w}; }
    // The rotation between two points in normalised window coordinates (-1 .. 1).
    void SetFromPoints(double p1x, double p1y, double p2x, double p2y);
    // One drag step to the point; the fine flag turns 20 times slower. Always writes the rotation
    // matrix of the current quaternion into `target` (16 doubles).
    void Drag(int x, int y, double target[16], bool fine);

    const QD_Quaternion& GetRotation() const { return m_current; }
    const QD_Quaternion& GetSpin() const { return m_spin; }
    bool IsMoving() const { return m_moving != 0; }
    int GetLastX() const { return m_lastX; }
    int GetLastY() const { return m_lastY; }

    // The rotation that takes p1 to p2 on the ball (identity when they are equal).
    static QD_Quaternion Rotation(double p1x, double p1y, double p2x, double p2y);
    // a then b: the rotation b x a; counted, and renormalised every 98th time.
    static QD_Quaternion Compose(const QD_Quaternion& a, const QD_Quaternion& b);
    // The 16 elements of the target, in the view's element order.
    static void ToMatrix(const QD_Quaternion& q, double m[16]);
    // Finite translation, a bottom row (0, 0, 0, 1), rows and columns of unit length and mutually
    // orthogonal within 1e-4.
    static bool IsRigidRotation(const double m[16]);
    // The process-wide composition count (for tests).
    static void ResetCompositionCount();

private:
    int m_width = 0;
    int m_height = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_moving = 0;
    QD_Quaternion m_current;
    QD_Quaternion m_spin;
};
