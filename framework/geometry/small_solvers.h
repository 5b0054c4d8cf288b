// Small dense solvers of the cylinder, cone and normal fits: symmetric eigen, LU, Cholesky, cubic.
#pragma once

#include <memory>
#include <vector>

// Which tridiagonal reduction a symmetric eigen-decomposition uses.
enum class EigenReduction { Rows2, Rows3, Rows4, RowsN, BySize };
enum class EigenOrder { None, Decreasing, Increasing };

// Symmetric eigen-decomposition on at most a few rows: tridiagonal reduction, then QL.
class SymmetricEigen {
public:
    explicit SymmetricEigen(int n);
    ~SymmetricEigen();
    SymmetricEigen(const SymmetricEigen&) = delete;
    SymmetricEigen& operator=(const SymmetricEigen&) = delete;

    void SetMatrix(const double* const* a);
    // Unsorted: false when the QL iterations did not converge. The sorted variants always give true.
    bool Decompose(EigenReduction reduction = EigenReduction::BySize, EigenOrder order = EigenOrder::None);
    bool QLAlgorithm();

    int Size() const { return m_n; }
    double Eigenvalue(int i) const { return m_d[i]; }
    // Component k of eigenvector i (column i of the matrix).
    double Eigenvector(int i, int k) const { return m_v[k][i]; }

private:
    void reduce2();
    void reduce3();
    void reduceN();
    void sort(bool increasing);

    int m_n;
    std::vector<std::vector<double>> m_v;
    std::vector<double> m_d;
    std::vector<double> m_e;
};

// Eigenvalues increasing; eigenvector i written as row i of vectors. Always true.
bool SymmetricEigenDecompose(int n, const double* const* a, double* values, double* const* vectors);

// A square matrix of row pointers, with an LU decomposition (Crout, scaled partial pivoting).
class SquareMatrix {
public:
    // With ownStorage the rows point into an own block; without, the caller points them at its rows.
    SquareMatrix(int n, bool ownStorage);
    ~SquareMatrix();
    SquareMatrix(const SquareMatrix&) = delete;
    SquareMatrix& operator=(const SquareMatrix&) = delete;

    double*& Row(int i) { return m_rows[i]; }
    int Size() const { return m_n; }

    // False for n <= 0 or a row of zeros; a zero pivot becomes 1e-20.
    bool LuDecompose();
    double LuDeterminant() const;
    void LuSolve(double* b) const;
    bool LuInverse(SquareMatrix& target) const;

private:
    int m_n;
    std::unique_ptr<double*[]> m_rows;
    std::unique_ptr<double[]> m_own;
    std::unique_ptr<double[]> m_lu;
    std::unique_ptr<double*[]> m_luRows;
    std::unique_ptr<int[]> m_perm;
    double m_sign = 1;
};

// Factor below the diagonal, diagonal apart; a non-positive pivot becomes 1e-8. Always true.
bool CholeskyDecompose(int n, double* const* a, double* diagonal);
void CholeskySolve(int n, const double* const* a, const double* diagonal, const double* b, double* x);

// Real roots of a x^3 + b x^2 + c x + d = 0 (trigonometric form for three roots).
void SolveCubic(double a, double b, double c, double d, int& count, double roots[3]);
// c0 + c1 x_i + c2 x_i^2 + c3 x_i^3 = -y_i for the four samples.
void FitCubicThroughSamples(const double x[4], const double y[4], double c[4]);
double CofactorDeterminant(const double* const* a, int n);
