/* Functions with the opening brace on the row of their name. */
#include <stdio.h>
#include <stdlib.h>

/* x is expanded twice, so an argument with side effects would run them twice. */
#define SQUARE(x) ((x) * (x))
#define FOR_EACH(i, n) for ((i) = 0; (i) < (n); (i)++)

struct point {
    int x, y;
};

static const struct point origin = {
    0, 0
};

int add(int a, int b);
static void report(const char *what);

DECLARE_TABLE(points, 16);

int add(int a, int b) {
    return a + b;
}

static inline int twice(int a) { return 2 * a; }

/* Returns NULL when malloc fails; otherwise the caller must free the result. */
struct point *make_point(int x,
                         int y) {
    struct point *p = malloc(sizeof *p);
    if (p) {
        p->x = x;
        p->y = y;
    }
    return p;
}

#ifdef WITH_REPORT
static void report(const char *what) {
    int i;
    FOR_EACH(i, 3) {
        printf("%s {%d}\n", what, i);
    }
    switch (what[0]) {
    case 'a': {
        puts("a");
        break;
    }
    default:
        break;
    }
}
#else
static void report(const char *what) {
    (void)what;
}
#endif

unsigned long long
checksum(const unsigned char *data, size_t n) {
    unsigned long long sum = 0;
    /* Walks from the last byte down: n = 3 reads data[2], data[1], data[0]. The body runs before
       the test, so n must be at least 1. */
    do {
        sum += data[--n];
    } while (n > 0);
    return sum;
}

int main(int argc, char **argv) {
    /* p holds (3, 6), or is NULL, which free accepts. */
    struct point *p = make_point(add(1, 2), twice(3));
    report(argc > 1 ? argv[1] : "none");
    free(p);
    return 0;
}
