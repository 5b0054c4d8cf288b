// CDialogDrawingParameters: the modal dialog of the view's moving filter (points, thinning) and background colour.
#pragma once

#include <QCoreApplication>
#include <QDialog>

#include <cstdint>
#include <functional>

class QLineEdit;

// The four drawing values the dialog edits, as the display settings hold them.
struct DrawingParameters {
    uint32_t maxPoints = 100000;  // most points drawn while the view moves
    int32_t onePointIn = 1;       // draw one point in N
    int32_t oneStripeIn = 1;      // draw one stripe in N
    uint32_t background = 0;      // 0x00BBGGRR
};

// The typed texts of the three edits read as the dialog's OK reads them: one point and one stripe in N
// within 1 to 100; the maximum points no fewer than the display settings keep (1000): a smaller number
// would be stored and then read back as the default, so it is raised instead.
DrawingParameters BoundedDrawingParameters(const QString& maxPoints, const QString& onePointIn,
                                           const QString& oneStripeIn, uint32_t background);

class CDialogDrawingParameters : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(CDialogDrawingParameters)

public:
    static constexpr uint32_t kFewestMaxPoints = 1000;

    CDialogDrawingParameters(QWidget* parent, const DrawingParameters& values);

    // The values: those given until OK, then the edited ones.
    const DrawingParameters& Values() const { return m_Values; }

    // The colour chooser ("Background color..."): the platform's colour dialog unless replaced (tests);
    // it answers whether a colour was chosen.
    using ColourChooser = std::function<bool(uint32_t& colour)>;
    static void SetColourChooser(ColourChooser chooser);

    // OK (QDialog's slot, public as there).
    void accept() override;

private:
    void chooseBackground();

    DrawingParameters m_Values;
    uint32_t m_Background;
    QLineEdit* m_MaxPoints;
    QLineEdit* m_OnePointIn;
    QLineEdit* m_OneStripeIn;
};
