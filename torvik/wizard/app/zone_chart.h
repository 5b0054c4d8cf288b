// One chart of an acquisition zone: a coordinate's or the bar's deviations drawn around their centre.
#pragma once

#include "torvik/wizard/model/acquisition.h"

#include <QWidget>

#include <vector>

namespace torvik::wizard {

class ZoneChart : public QWidget {
public:
    explicit ZoneChart(QWidget* parent = nullptr);
    // The values in measuring order; `scale` from coordinateChart or barChart (for this height).
    void setValues(std::vector<double> values, const ChartScale& scale);
    void clear();
    const ChartScale& scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    ChartScale scale_;
};

} // namespace torvik::wizard
