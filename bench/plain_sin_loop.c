/* The yardstick of bench/web_bench.py: the midpoint loop as a student would
 * write it, with glibc's sin, built with -O2.  Prints the sum and the loop's
 * own time in seconds.
 *
 *     plain_sin_loop A B N
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: plain_sin_loop A B N\n");
        return 2;
    }
    const double a = atof(argv[1]);
    const double b = atof(argv[2]);
    const double n = atof(argv[3]);
    struct timespec start;
    struct timespec end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const double h = (b - a) / n;
    double s = 0.0;
    double x = a + h / 2.0;
    while (b > x) {
        s += fabs(sin(x)) * h;
        x += h;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%.17g %.6f\n", s, (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9);
    return 0;
}
