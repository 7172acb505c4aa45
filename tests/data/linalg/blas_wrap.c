/*
 * Lets callers pass scalars by value to BLAS routines that expect addresses. Each wrapper takes
 * the address of its own parameters or of converted local copies, which live until the routine
 * returns, and passes matrix and vector pointers through untouched. The result lands in the
 * caller's c or y.
 */
#include "blas_wrap.h"

void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b,
            const int* ldb, const double* beta, double* c, const int* ldc);
void sgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const float* alpha, const float* a, const int* lda, const float* b, const int* ldb,
            const float* beta, float* c, const int* ldc);
void zgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const void* a, const int* lda, const void* b, const int* ldb,
            const double* beta, void* c, const int* ldc);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha,
            const double* a, const int* lda, const double* x, const int* incx,
            const double* beta, double* y, const int* incy);

void blas_dgemm(int transa, int transb, int m, int n, int k, double alpha, const double* a,
                int lda, const double* b, int ldb, double beta, double* c, int ldc) {
    /* The routine reads a single character through the pointer, so the int code is narrowed first;
       the address of the int itself would expose a byte that depends on the machine's byte order. */
    char ta = (char)transa;
    char tb = (char)transb;
    dgemm_(&ta, &tb, &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}

void blas_sgemm(int transa, int transb, int m, int n, int k, double alpha, const float* a,
                int lda, const float* b, int ldb, double beta, float* c, int ldc) {
    char ta = (char)transa;
    char tb = (char)transb;
    /* The single-precision routine reads floats through these pointers, so the double scalars must
       be converted, not just have their addresses passed. */
    float fa = (float)alpha;
    float fb = (float)beta;
    sgemm_(&ta, &tb, &m, &n, &k, &fa, a, &lda, b, &ldb, &fb, c, &ldc);
}

void blas_dgemv(int trans, int m, int n, double alpha, const double* a, int lda,
                const double* x, int incx, double beta, double* y, int incy) {
    char t = (char)trans;
    dgemv_(&t, &m, &n, &alpha, a, &lda, x, &incx, &beta, y, &incy);
}

void blas_zgemm(int transa, int transb, int m, int n, int k, double alpha, const void* a,
                int lda, const void* b, int ldb, double beta, void* c, int ldc) {
    char ta = (char)transa;
    char tb = (char)transb;
    /* A complex scalar is read as two adjacent doubles, real part first. The zero second element
       makes the factor purely real, so alpha = 2 is passed as {2, 0}. */
    double za[2];
    double zb[2];
    za[0] = alpha;
    za[1] = 0.0;
    zb[0] = beta;
    zb[1] = 0.0;
    zgemm_(&ta, &tb, &m, &n, &k, za, a, &lda, b, &ldb, zb, c, &ldc);
}
