/* The Fortran-convention BLAS routines of OpenBLAS, called with values:
   every argument is passed by address, as Fortran takes it. */
#ifndef BLAS_WRAP_H
#define BLAS_WRAP_H

void blas_dgemm(int transa, int transb, int m, int n, int k, double alpha, const double* a, int lda,
                const double* b, int ldb, double beta, double* c, int ldc);
void blas_sgemm(int transa, int transb, int m, int n, int k, double alpha, const float* a, int lda,
                const float* b, int ldb, double beta, float* c, int ldc);
/* Complex double matrices ({ re; im; } pairs); alpha and beta are real. */
void blas_zgemm(int transa, int transb, int m, int n, int k, double alpha, const void* a, int lda,
                const void* b, int ldb, double beta, void* c, int ldc);
void blas_dgemv(int trans, int m, int n, double alpha, const double* a, int lda, const double* x,
                int incx, double beta, double* y, int incy);

#endif
