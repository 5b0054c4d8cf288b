// The profile filter: decode, segment at gaps and slope jumps, remove the local trend, smooth, re-encode.
#include "scanner/framework/profile_filter.h"

#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

constexpr int N = CQD_ProfileFilter::kColumns;

// Work arrays live here, not per line: the image thread filters every profile.
struct FilterState {
    std::mutex lock;
    float c[11] = {};
    float a[11] = {};
    int mode = 1;
    float value[N];
    float loaded[N];
    float residual[N];
    int label[N];
    int first = 0;
    int last = -1;
};

FilterState& state()
{
    static FilterState s;
    return s;
}

void computeWindow(FilterState& s)
{
    for (int k = 0; k <= 10; ++k)
        s.a[k] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * k / 10.0));
}

// Walks the samples of a profile: calls visit(index, valueWordPosition, value) in word order.
// Answers false for codes that are not filtered.
template <typename Visit>
bool forEachSample(const uint16_t* words, uint32_t count, int variant, Visit&& visit)
{
    if (!words || count == 0)
        return false;
    const uint16_t code = words[0];
    if (code == 1) {
        int previous = -1;
        for (uint32_t k = 1; k < count && words[k] != 0;) {
            const uint16_t w = words[k];
            if (w & 0x8000) {
                const int index = previous + 1;
                if (index >= 0 && index < N)
                    visit(index, k, double(w & 0x7FFF));
                previous = index;
                k += 1;
            } else {
                if (k + 1 >= count)
                    break;
                const int index = words[k + 1];
                if (index < N)
                    visit(index, k, double(w));
                previous = index;
                k += 2;
            }
        }
        return true;
    }
    if (code >= 2 && code <= 5) {
        uint32_t start = 2;
        if (code == 2)
            start = variant == 2 && count > 1 ? 3u + words[1] : 3u;
        for (uint32_t k = start; k + 1 < count; k += 2)
            visit(int(words[k] & 0x3FF), k + 1, double(words[k + 1]));
        return true;
    }
    if (code == 7) {
        for (uint32_t k = 2; k + 1 < count; k += 2) {
            const uint32_t entry = uint32_t(words[k]) | (uint32_t(words[k + 1]) << 16);
            const int index = int(entry >> 19);
            if (index < N)
                visit(index, k, double(entry & 0x7FFFF));
        }
        return true;
    }
    return false;
}

void fitLine(const int* x, const float* y, int n, double& s, double& t)
{
    double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
        sxy += (mx - x[i]) * (my - y[i]);
        sxx += (mx - x[i]) * (mx - x[i]);
    }
    s = sxx != 0 ? sxy / sxx : 0;
    t = my - s * mx;
}

bool inSegment(const FilterState& s, int j, int labelOf)
{
    return j >= s.first && j <= s.last && s.label[j] == labelOf;
}

// Writes each sample's filtered value back into its words, kept inside what the word can hold.
template <typename FilteredOf>
void storeFiltered(uint16_t* words, uint32_t count, int variant, FilteredOf&& filteredOf)
{
    const uint16_t code = words[0];
    forEachSample(words, count, variant, [&](int index, uint32_t position, double) {
        const double filtered = filteredOf(index);
        if (code == 1) {
            const bool implicit = (words[position] & 0x8000) != 0;
            // An explicit-index value of 0 would read as the end of the list.
            const double low = implicit ? 0.0 : 1.0;
            const double v = std::clamp(std::floor(filtered + 0.49999), low, 32767.0);
            words[position] = uint16_t(uint16_t(v) | (implicit ? 0x8000 : 0));
        } else if (code == 7) {
            const double v = std::clamp(std::floor(filtered + 0.4999999), 0.0, double(0x7FFFF));
            const uint32_t entry = uint32_t(words[position]) | (uint32_t(words[position + 1]) << 16);
            const uint32_t out = (entry & ~uint32_t(0x7FFFF)) | uint32_t(v);
            words[position] = uint16_t(out & 0xFFFF);
            words[position + 1] = uint16_t(out >> 16);
        } else {
            words[position] = uint16_t(std::clamp(std::floor(filtered + 0.4999999), 0.0, 65535.0));
        }
    });
}

void onePass(FilterState& s, uint16_t* words, uint32_t count, int variant)
{
    std::fill(std::begin(s.label), std::end(s.label), 0);
    const uint16_t code = words[0];
    bool any = false;
    s.last = -1;
    s.first = 0;
    // The range runs from the first sample (0 for code 1) to the last; a profile whose indices do
    // not rise still has every sample inside it.
    s.first = code == 1 ? 0 : N;
    forEachSample(words, count, variant, [&](int index, uint32_t, double v) {
        any = true;
        s.value[index] = float(v);
        s.loaded[index] = float(v);
        s.label[index] = 1;
        s.first = std::min(s.first, index);
        s.last = std::max(s.last, index);
    });
    if (!any)
        return;

    // Segments: a gap or a slope jump starts a new one.
    const double jump = code == 7 ? 128.0 : 64.0;
    int segment = 0;
    int previous = -2;
    for (int i = s.first; i <= s.last; ++i) {
        if (!s.label[i])
            continue;
        bool start = previous != i - 1;
        if (!start && i - 2 >= s.first && s.label[i - 2]) {
            const double slopeChange =
                std::fabs((double(s.value[i]) - s.value[i - 1]) - (double(s.value[i - 1]) - s.value[i - 2]));
            start = slopeChange > jump;
        }
        if (start)
            ++segment;
        s.label[i] = segment;
        previous = i;
    }

    // Residuals from the local straight line over the five neighbours of each sample.
    for (int i = s.first; i <= s.last; ++i) {
        if (!s.label[i])
            continue;
        int xs[5];
        float ys[5];
        int n = 0;
        for (int j = i - 2; j <= i + 2; ++j)
            if (inSegment(s, j, s.label[i])) {
                xs[n] = j;
                ys[n] = s.value[j];
                ++n;
            }
        if (n >= 2) {
            double slope, intercept;
            fitLine(xs, ys, n, slope, intercept);
            s.residual[i] = float(s.value[i] - (slope * i + intercept));
        } else {
            s.residual[i] = 0;
        }
    }

    // Weighted mean of the residuals over the eleven taps inside the segment.
    for (int j = s.first; j <= s.last; ++j) {
        if (!s.label[j])
            continue;
        double sum = 0, weight = 0;
        for (int d = -5; d <= 5; ++d)
            if (inSegment(s, j + d, s.label[j])) {
                sum += double(s.c[d + 5]) * s.residual[j + d];
                weight += s.c[d + 5];
            }
        if (weight > 0)
            s.value[j] = float(sum / weight);
    }

    // Each value keeps its trend and takes the smoothed residual.
    storeFiltered(words, count, variant, [&](int index) {
        return double(s.loaded[index]) - (double(s.residual[index]) - s.value[index]);
    });
}

// Identity coefficients give every sample its own residual back, so each value comes out as the
// last value loaded at its column, rounded and clamped like any result: the segment, trend and
// smoothing passes would only restate it.
bool isIdentity(const FilterState& s)
{
    for (int k = 0; k <= 10; ++k)
        if (s.c[k] != (k == 5 ? 1.0f : 0.0f))
            return false;
    return true;
}

void identityPass(FilterState& s, uint16_t* words, uint32_t count, int variant)
{
    forEachSample(words, count, variant, [&](int index, uint32_t, double v) { s.loaded[index] = float(v); });
    storeFiltered(words, count, variant, [&](int index) { return double(s.loaded[index]); });
}

} // namespace

CQD_ProfileFilter::CQD_ProfileFilter()
{
    FilterState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::fill(std::begin(s.c), std::end(s.c), 0.0f);
    computeWindow(s);
    s.c[5] = 1.0f;
    s.mode = 1;
}

void CQD_ProfileFilter::SetApodisation(double x)
{
    FilterState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.mode = x < 0.1 ? 2 : 1;
    computeWindow(s);
    if (x > 0 && x <= 1) {
        for (int k = 0; k <= 10; ++k)
            s.c[k] = s.a[k];
        s.c[5] = 1.0f;
        for (int k = 0; k <= 10; ++k)
            platform::log("Coeff[%d]=%f (Apo : %f)\n", k, double(s.c[k]), double(s.a[k]));
    } else {
        std::fill(std::begin(s.c), std::end(s.c), 0.0f);
        s.c[5] = 1.0f;
    }
}

void CQD_ProfileFilter::Filter(uint16_t* words, uint32_t wordCount, int variant)
{
    if (!words || wordCount == 0)
        return;
    const uint16_t code = words[0];
    if (code < 1 || code > 7 || code == 6)
        return; // not a format this filter knows: left as it is
    FilterState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    const int passes = s.mode == 2 ? 4 : 1;
    const bool identity = isIdentity(s);
    for (int pass = 0; pass < passes; ++pass) {
        if (identity)
            identityPass(s, words, wordCount, variant);
        else
            onePass(s, words, wordCount, variant);
    }
}

void CQD_ProfileFilter::Coefficients(float out[11])
{
    FilterState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    std::memcpy(out, s.c, sizeof s.c);
}

int CQD_ProfileFilter::Mode()
{
    FilterState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.mode;
}
