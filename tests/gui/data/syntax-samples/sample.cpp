#include <cstdint>
#define RING_SLOTS 0x40 // a power of two

/* A ring buffer of samples,
   kept as slots. */
struct Ring {
    std::uint32_t head = 0;
    double slots[RING_SLOTS];
};

static bool push(Ring* r, double value) {
    if (r == nullptr) return false;
    r->slots[r->head++ & (RING_SLOTS - 1)] = value * 1.5e3;
    const char* note = "pushed\n"; char c = 'x';
    return true;
}
